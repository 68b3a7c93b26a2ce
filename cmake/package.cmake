# The Debian package: `cmake --build BUILD --target package` in a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr makes orvanta_VERSION_ARCH.deb.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(STATUS "The Debian package wants -DCMAKE_INSTALL_PREFIX=/usr (now ${CMAKE_INSTALL_PREFIX})")
endif()

# Debian wants the changelog and the manual pages compressed without a timestamp, so the package
# is reproducible.
set(compressed)
foreach(source assets/package/changelog assets/man/orvanta.1 assets/man/orvanta-start.1
               assets/man/orvanta-prv.1)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/${source} > ${output}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND compressed ${output})
endforeach()
add_custom_target(orvanta-compressed-docs ALL DEPENDS ${compressed})
list(POP_FRONT compressed changelog)
install(FILES assets/package/copyright ${changelog} README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orvanta)
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VENDOR "Vývojáři Orvanty")
set(CPACK_PACKAGE_CONTACT "Vývojáři Orvanty <${ORVANTA_MAIL_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "factorize whole numbers over a prime database")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orvanta is a desktop tool with a Czech interface that breaks a whole number
of up to nine digits into prime factors by dividing it by the primes of a
prime database, a text file of primes, one per line. It builds and extends
such databases and tests single numbers for primality.

The package holds the program, its help viewer, the command-line builder of
databases orvanta-prv and the launcher orvanta-start, which prepares the
user's data folder with the default database.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT ORVANTA_WEB_ADDRESS_IS_EXAMPLE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVANTA_WEB_ADDRESS}")
endif()
# Depends come from the binaries, and Qt's platform plugins, which no binary links and without
# which no window shows; what the program does without (the font, Qt's Czech texts) is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# xdg-utils opens the About window's links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-translations-l10n, xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# The package is staged through DESTDIR, where the last install step strips the programs fully
# and gives every file the last commit's time.
set(CPACK_SET_DESTDIR ON)
install(CODE "set(ORVANTA_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
set(ORVANTA_PROGRAMS \"${CMAKE_INSTALL_FULL_BINDIR}/orvanta;${CMAKE_INSTALL_FULL_BINDIR}/orvanta-prv;${CMAKE_INSTALL_PREFIX}/${ORVANTA_HELP_PROGRAM_DIR}/orvanta-help\")")
install(SCRIPT cmake/staged-install.cmake)
include(CPack)
