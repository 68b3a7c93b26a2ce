# The hardening Debian's dpkg-buildflags gives with hardening=+all (stack protector, format
# checks, _FORTIFY_SOURCE where the code is optimized, position-independent executables,
# relocations read-only and bound at start), and the stack clash and control-flow protection of
# its later releases where the compiler has them. Not for the sanitizer and fuzz builds, whose
# instrumentation does the checking there, and not for Windows.
option(ORVANTA_HARDEN "Build with the distribution's hardening flags" ON)
if(ORVANTA_HARDEN AND NOT WIN32 AND NOT ORVANTA_SANITIZE AND NOT ORVANTA_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    include(CheckCXXCompilerFlag)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time
                        $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    foreach(flag -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "ORVANTA_HAS${flag}" known)
        check_cxx_compiler_flag(${flag} ${known})
        if(${known})
            add_compile_options(${flag})
        endif()
    endforeach()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
