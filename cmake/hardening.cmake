# Hardening of every optimised build (release, package, bench): stack
# protector and clash protection, fortified libc calls, control-flow
# protection, a position-independent executable, and a read-only relocation
# table resolved at load. Debug builds keep none: _FORTIFY_SOURCE needs
# optimisation, and the test hooks only exist there.
set(KESTROVA_HARDENED_CONFIGS Release RelWithDebInfo MinSizeRel)
set(hardened "$<IN_LIST:$<CONFIG>,${KESTROVA_HARDENED_CONFIGS}>")
set(hardened_c "$<AND:${hardened},$<COMPILE_LANGUAGE:C,CXX>>")
add_compile_options(
  "$<${hardened_c}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection;-fPIE>"
  "$<${hardened_c}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options("$<${hardened}:-pie;LINKER:-z,relro,-z,now>")
unset(hardened)
unset(hardened_c)
