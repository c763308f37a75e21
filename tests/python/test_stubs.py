"""The type stubs name the whole public API with the runtime's parameters."""

import ast
import dataclasses
import inspect
import os
import typing

import scantk
from scantk import _scantk


def _stub(name):
    path = os.path.join(os.path.dirname(scantk.__file__), name)
    with open(path, encoding="utf-8") as f:
        return ast.parse(f.read())


def _parameters(function):
    """(name, kind, has a default) of each parameter of a stub's def."""
    a = function.args
    out = []
    positional = a.posonlyargs + a.args
    first_default = len(positional) - len(a.defaults)
    for i, p in enumerate(positional):
        out.append((p.arg, "positional", i >= first_default))
    if a.vararg:
        out.append((a.vararg.arg, "var_positional", False))
    for p, d in zip(a.kwonlyargs, a.kw_defaults):
        out.append((p.arg, "keyword", d is not None))
    if a.kwarg:
        out.append((a.kwarg.arg, "var_keyword", False))
    return out


def _runtime_parameters(obj, skip_self=False):
    kinds = {
        inspect.Parameter.POSITIONAL_ONLY: "positional",
        inspect.Parameter.POSITIONAL_OR_KEYWORD: "positional",
        inspect.Parameter.VAR_POSITIONAL: "var_positional",
        inspect.Parameter.KEYWORD_ONLY: "keyword",
        inspect.Parameter.VAR_KEYWORD: "var_keyword",
    }
    params = list(inspect.signature(obj).parameters.values())
    if skip_self:
        params = params[1:]
    return [(p.name, kinds[p.kind], p.default is not inspect.Parameter.empty) for p in params]


def test_every_public_name_is_in_the_stub_with_the_runtimes_signature():
    tree = _stub("__init__.pyi")
    defined = {}
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            defined[node.name] = node
        elif isinstance(node, ast.Assign):
            defined.update({t.id: node for t in node.targets})
        elif isinstance(node, ast.AnnAssign):
            defined[node.target.id] = node
    assert "__version__" in defined
    for name in scantk.__all__:
        assert name in defined, f"{name} is missing from __init__.pyi"
        stub, runtime = defined[name], getattr(scantk, name)
        if isinstance(stub, ast.FunctionDef):
            assert _parameters(stub) == _runtime_parameters(runtime), name
        elif isinstance(stub, ast.ClassDef) and dataclasses.is_dataclass(runtime):
            # A dataclass in the stub too: its fields in order, each with a
            # value where the runtime's has a default (or is not an argument).
            assert any("dataclass" in ast.unparse(d) for d in stub.decorator_list), name
            annotated = [(n.target.id, n.value is not None) for n in stub.body if isinstance(n, ast.AnnAssign)]
            assert annotated == [(f.name, not f.init or f.default is not dataclasses.MISSING
                                  or f.default_factory is not dataclasses.MISSING)
                                 for f in dataclasses.fields(runtime)], name


def test_image_is_a_real_union_and_results_are_classes():
    assert typing.get_origin(scantk.Image) is typing.Union
    assert str in typing.get_args(scantk.Image) and bytes in typing.get_args(scantk.Image)
    for name in ("Pdf417Result", "Barcode", "Barcodes", "PerforationResult", "Licence", "Region"):
        assert inspect.isclass(getattr(scantk, name)), name


def test_the_compiled_modules_stub_names_its_functions():
    defined = {n.name for n in _stub("_scantk.pyi").body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    public = {n for n in dir(_scantk) if not n.startswith("_")}
    assert public <= defined, public - defined
