"""parse_aamva: the structure of `scantk aamva --json`, the checks and the day they are made on."""

import dataclasses
import datetime
import json
import subprocess
from pathlib import Path

import pytest

import scantk


def _payload(version, issuer, elements, declared="\n\x1e\r", prefix=True, offset_error=0):
    """A payload of one DL subfile (elements ended by LF, the subfile by CR)."""
    head = f"@{declared}ANSI {issuer}{version:02d}" + ("" if version == 1 else "00") + "01"
    body = ("DL" if prefix else "") + "\n".join(elements) + "\r"
    offset = len(head) + 10
    return (head + f"DL{offset + offset_error:04d}{len(body):04d}" + body).encode("latin-1")


LICENCE = ["DCAD", "DCBNONE", "DCDNONE", "DBA07312030", "DCSTESTER,", "DACMARY JONES", "DBD07312022",
           "DBB02291984", "DBC2", "DAYBRN", "DAZBR", "DAU175 CM", "DAG12 MAIN ST", "DAIRICHMOND", "DAJVA",
           "DAK232190000", "DAQT64235789", "DCF2424244747474786102204", "DDEN", "DDFN", "DDGU", "DAD", "DCGUSA"]

PAYLOADS = {
    "plain": _payload(10, "636000", LICENCE),
    "no type, wrong offset, no country": _payload(9, "636028", LICENCE, prefix=False, offset_error=5),
    "separators as letters": _payload(8, "636000", LICENCE, declared="MOS"),
    "version 1 name by spaces": _payload(1, "636000", ["DAAJOHN P SMITH", "DAQ1", "DBA20300101", "DBB19700101",
                                                       "DBD20200101", "DBC1", "DAL1 ELM ST", "DAIX", "DAJVA",
                                                       "DAK23219"]),
    "nothing readable": b"@\n\x1e\rANSI 636000090001DL00310010\r\r\r",
}

TOOL = Path(scantk.__file__).resolve().parents[2] / "bin" / "scantk"


@pytest.mark.skipif(not TOOL.exists(), reason="the scantk tool is not built beside the package")
@pytest.mark.parametrize("name", sorted(PAYLOADS))
def test_parse_aamva_has_the_structure_of_the_json_record(name, tmp_path):
    data = PAYLOADS[name]
    path = tmp_path / "payload.bin"
    path.write_bytes(data)
    out = subprocess.run([str(TOOL), "aamva", "--json", "--today", "2031-01-01", str(path)],
                         capture_output=True, check=False).stdout
    record = json.loads(out)
    licence = scantk.parse_aamva(data, today="2031-01-01")
    assert licence.is_aamva == record["aamva"]
    assert licence.text == record["text"]
    assert licence.header == record["header"]
    assert licence.subfiles == record["subfiles"]
    assert licence.fields == record["fields"]
    assert licence.failure == record["failure"]
    assert [dataclasses.asdict(f) for f in licence.findings] == record["findings"]
    assert "checks" not in record


def test_checks_on_the_day_given_and_fields_in_both_units():
    data = PAYLOADS["plain"]
    before = scantk.parse_aamva(data, today=datetime.date(2030, 7, 31))
    assert before.fields["valid"] and before.findings == [] and before.failure == ""
    assert before.fields["given_name"] == "MARY" and before.fields["middle_name"] == "JONES"
    assert before.fields["family_name"] == "TESTER"
    assert before.fields["height_cm"] == 175 and before.fields["height_in"] == 69
    assert before.fields["eye_colour"] == "brown" and before.fields["hair_colour"] == "brown"
    assert before.fields["middle_name_truncation"] == "unknown"
    after = scantk.parse_aamva(data, today="2030-08-01")
    assert not after.fields["valid"]
    assert [(f.kind, f.severity, f.category) for f in after.findings] == [("expired", "error", "check")]
    with pytest.raises(ValueError):
        scantk.parse_aamva(data, today="2030-02-30")
    for wrong in (20300801, b"2030-08-01"):
        with pytest.raises(TypeError):
            scantk.parse_aamva(data, today=wrong)


def test_a_payload_with_nothing_readable_says_why():
    licence = scantk.parse_aamva(PAYLOADS["nothing readable"])
    assert licence.is_aamva and not licence.fields["valid"]
    assert licence.failure.startswith("subfile DL is declared at offset 31")
    assert {f.severity for f in licence.findings} <= {"warning", "error"}
