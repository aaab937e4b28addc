# Writes the source that makes the assembler include the updater image byte
# for byte (.incbin), as the Configurator carries the application. Run at build
# time whenever the updater was relinked, so the application always carries
# the updater of the same build.
#   cmake -DIMAGE=<updater executable> -DOUTPUT=<generated .cpp> -P embed_updater.cmake
if(NOT IMAGE OR NOT OUTPUT)
  message(FATAL_ERROR "embed_updater.cmake needs IMAGE and OUTPUT")
endif()
file(SIZE "${IMAGE}" image_size)
string(REPLACE "\\" "/" image_path "${IMAGE}")
string(REPLACE "\"" "\\\"" image_path "${image_path}")
file(WRITE "${OUTPUT}" "// Generated at build time from the updater executable (${image_size} bytes).
// Do not edit: app/update/embed_updater.cmake writes it.
#if defined(_WIN32)
#define SA_IMAGE_SECTION \".pushsection .rdata$sa_updater_image,\\\"dr\\\"\\n\"
#define SA_IMAGE_TYPE(symbol) \"\"
#else
#define SA_IMAGE_SECTION \".pushsection .rodata.sa_updater_image,\\\"a\\\"\\n\"
#define SA_IMAGE_TYPE(symbol) \".type \" #symbol \", %object\\n\"
#endif
asm(SA_IMAGE_SECTION
    \".balign 64\\n\"
    \".globl sa_updater_image_begin\\n\"
    SA_IMAGE_TYPE(sa_updater_image_begin)
    \"sa_updater_image_begin:\\n\"
    \".incbin \\\"${image_path}\\\"\\n\"
    \".globl sa_updater_image_end\\n\"
    SA_IMAGE_TYPE(sa_updater_image_end)
    \"sa_updater_image_end:\\n\"
    \".byte 0\\n\"
    \".popsection\\n\");
")
