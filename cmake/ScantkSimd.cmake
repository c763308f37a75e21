# Compile options of the row kernels' vector forms (platform/row_kernel.h).
#
# No multiply and add is fused into one rounding anywhere: the x86-64
# baseline has no fused instruction, but the AVX-512 forms do, and a form
# must give what the baseline gives.
add_compile_options(-ffp-contract=off)

# The sanitizer build runs the plain row loops in their AVX2 form at most,
# so that on a processor with AVX-512 the suite runs the loops' AVX-512
# form in the optimised build and their AVX2 form under the sanitizers.
if(SCANTK_SANITIZE)
  add_compile_definitions(SCANTK_ROW_LOOPS_UP_TO_AVX2)
endif()
