# Writes a C source that carries a built shared module as bytes (the assembler's .incbin), for a
# program that opens its module from itself when no file of it lies beside the program.
#   cmake -DMODULE=<module file> -DSYMBOL=<name> -DOUT=<source> -P EmbedModule.cmake
# The source names the module's digest: the compiler cache keys on the source's text, which the
# included bytes are not part of, so a changed module must change the text.
file(SHA256 "${MODULE}" digest)
file(WRITE "${OUT}.new" "/* ${MODULE}, SHA-256 ${digest} */
__asm__(\".section .rodata.${SYMBOL},\\\"a\\\",@progbits\\n\"
        \".balign 64\\n\"
        \".globl ${SYMBOL}\\n\"
        \".hidden ${SYMBOL}\\n\"
        \"${SYMBOL}:\\n\"
        \".incbin \\\"${MODULE}\\\"\\n\"
        \".globl ${SYMBOL}_end\\n\"
        \".hidden ${SYMBOL}_end\\n\"
        \"${SYMBOL}_end:\\n\"
        \".previous\\n\");
")
file(RENAME "${OUT}.new" "${OUT}")
