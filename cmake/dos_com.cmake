# kaldor_dos_com(NAME SOURCE): NAME.COM in the build folder, a .COM program
# of DOS's from one source of real-mode assembly, for the DOSBox tests and
# the DOS bench.
function(kaldor_dos_com name source)
  set(object ${PROJECT_BINARY_DIR}/${name}.o)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${name}.COM
    COMMAND x86_64-linux-gnu-gcc -m16 -c ${PROJECT_SOURCE_DIR}/${source} -o ${object}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -Ttext=0x100 --oformat binary -o ${PROJECT_BINARY_DIR}/${name}.COM
            ${object}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_SOURCE_DIR}/tests/dos_exec.inc
    VERBATIM)
endfunction()
