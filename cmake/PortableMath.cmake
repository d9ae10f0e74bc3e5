# The program's own float maths functions (engine/core/PortableMath.h): the same bits from
# sinf, powf and the rest on the desktop and in wasm, for every caller in the process.
set(ORE_PORTABLE_MATH sinf cosf tanf sincosf asinf acosf atanf atan2f expf exp2f logf log2f powf hypotf)

# No compiler folds a call with its own maths at build time, or merges sinf and cosf into
# a call of its own choosing: every call reaches the definitions.
foreach(f ${ORE_PORTABLE_MATH})
  add_compile_options(-fno-builtin-${f})
endforeach()

# ore_portable_math(TARGET SOURCE): SOURCE of TARGET holds the definitions. It is built
# without fused multiply-adds, and every program linking TARGET takes it: the names are
# asked for before any library is read (a static library's member comes in only when
# something still needs it), and on the desktop they are exported, so that the shared
# libraries (Bullet, Detour, Recast) bind to them rather than to the C library's.
function(ore_portable_math target source)
  set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-builtin")
  foreach(f ${ORE_PORTABLE_MATH})
    target_link_options(${target} INTERFACE "LINKER:--undefined=${f}")
    if(NOT EMSCRIPTEN)
      target_link_options(${target} INTERFACE "LINKER:--export-dynamic-symbol=${f}")
    endif()
  endforeach()
endfunction()
