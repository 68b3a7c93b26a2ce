# The Windows build's own part: each program's resources, the starter, and an install tree that
# runs on a Windows without Qt; `cpack -G NSIS` in the build folder makes the installer from it.
enable_language(RC)

# Icon, version information and manifest (common controls 6, per-monitor DPI awareness, the
# supported systems), made into the program by windres.
function(orvanta_windows_resources target description)
    set(ORVANTA_PROGRAM ${target})
    set(ORVANTA_DESCRIPTION "${description}")
    set(ORVANTA_ICON ${PROJECT_SOURCE_DIR}/assets/icons/orvanta.ico)
    set(ORVANTA_MANIFEST ${PROJECT_SOURCE_DIR}/assets/windows/orvanta.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/assets/windows/program.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${ORVANTA_ICON} ${ORVANTA_MANIFEST})
endfunction()

orvanta_windows_resources(orvanta-prv "Orvanta: databáze prvočísel z příkazové řádky")

if(NOT ORVANTA_GUI)
    return()
endif()

# The windows' programs open no console.
set_target_properties(orvanta orvanta-help PROPERTIES WIN32_EXECUTABLE ON)
orvanta_windows_resources(orvanta "Orvanta: rozklad na prvočinitele")
orvanta_windows_resources(orvanta-help "Orvanta: nápověda")

# The starter prepares %LOCALAPPDATA%\Orvanta and starts the program there.
add_executable(orvanta-start WIN32 src/app/start_windows.cpp)
target_compile_definitions(orvanta-start PRIVATE UNICODE _UNICODE _WIN32_WINNT=0x0601
    ORVANTA_VERSION="${PROJECT_VERSION}")
target_link_options(orvanta-start PRIVATE -municode)
target_link_libraries(orvanta-start PRIVATE shell32 ole32 orvanta_warnings)
orvanta_windows_resources(orvanta-start "Orvanta")

# One flat folder: the programs, Qt and the compiler's runtime beside them, Qt's plugins in the
# folders Qt looks for beside the program, and a qt.conf that points Qt at them.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(ORVANTA_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib
          PATH_SUFFIXES bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Qt's Czech texts for its own dialogs; the same files for every system.
find_path(ORVANTA_QT_TRANSLATIONS qtbase_cs.qm
          PATHS ${qt_prefix}/translations /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH)
if(NOT ORVANTA_QT_TRANSLATIONS)
    message(FATAL_ERROR "No qtbase_cs.qm: install Debian's qt6-translations-l10n")
endif()

install(TARGETS orvanta orvanta-help orvanta-start RUNTIME DESTINATION .)
install(FILES ${qt_prefix}/bin/Qt6Core.dll ${qt_prefix}/bin/Qt6Gui.dll
              ${qt_prefix}/bin/Qt6Widgets.dll ${qt_prefix}/bin/Qt6Network.dll
              ${libstdcxx} ${libgcc} ${ORVANTA_WINPTHREAD_DLL} DESTINATION .)
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qmodernwindowsstyle.dll DESTINATION styles)
install(FILES ${ORVANTA_QT_TRANSLATIONS}/qt_cs.qm ${ORVANTA_QT_TRANSLATIONS}/qtbase_cs.qm
        DESTINATION translations)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf assets/help/HELP.HLP assets/icons/orvanta.ico
              LICENSE README.md DESTINATION .)

# Signed where a certificate is given at packaging (scripts/sign-windows): the programs as they
# are staged, then the installer and its uninstaller as makensis writes them.
set(orvanta_sign ${PROJECT_SOURCE_DIR}/scripts/sign-windows)
set(orvanta_sign_url "https://${ORVANTA_WEB_ADDRESS}")
install(CODE "file(GLOB programs \"\${CMAKE_INSTALL_PREFIX}/*.exe\")
execute_process(COMMAND env ORVANTA_SIGN_URL=${orvanta_sign_url} ${orvanta_sign} \${programs}
                COMMAND_ERROR_IS_FATAL ANY)")

# The installer, from the project's own NSIS script (cmake/nsis): for the current user by default,
# or for all users; a Start menu entry, the .prv association and the Apps & features entry;
# /S installs and uninstalls silently. Users' data folders stay.
set(CPACK_GENERATOR NSIS)
# The values reach CPack as written: the NSIS code below holds quotes and NSIS's own ${...}.
set(CPACK_VERBATIM_VARIABLES ON)
list(PREPEND CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_PACKAGE_NAME Orvanta)
set(CPACK_PACKAGE_VENDOR "Vývojáři Orvanty")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rozklad celých čísel na prvočinitele")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvanta)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Orvanta)
set(CPACK_PACKAGE_FILE_NAME orvanta-${PROJECT_VERSION}-win64)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_DISPLAY_NAME Orvanta)
set(CPACK_NSIS_PACKAGE_NAME Orvanta)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/orvanta.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icons/orvanta.ico)
set(CPACK_NSIS_URL_INFO_ABOUT "https://${ORVANTA_WEB_ADDRESS}")
# 64-bit stubs: a 32-bit installer would not start where only 64-bit Windows programs run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_ORVANTA_FILE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_ORVANTA_COPYRIGHT "© 2026 Vývojáři Orvanty, licence MIT")
set(CPACK_ORVANTA_HEADER_BITMAP ${PROJECT_SOURCE_DIR}/assets/windows/installer-header.bmp)
set(CPACK_ORVANTA_WELCOME_BITMAP ${PROJECT_SOURCE_DIR}/assets/windows/installer-welcome.bmp)
set(CPACK_ORVANTA_FILE_TYPE "Databáze prvočísel")
set(CPACK_ORVANTA_OPEN_VERB "Otevřít v programu Orvanta")
set(CPACK_ORVANTA_SIGN_CODE
    "!finalize 'ORVANTA_SIGN_URL=${orvanta_sign_url} ${orvanta_sign} \"%1\"'
!uninstfinalize 'ORVANTA_SIGN_URL=${orvanta_sign_url} ${orvanta_sign} \"%1\"'")
# The pages in the system's language: English first (the default), then the others NSIS has;
# the finish page's "run" line in the program's words where the language is Czech or Slovak.
set(orvanta_nsis_languages English Afrikaans Albanian Arabic Asturian Basque Belarusian Bosnian
    Breton Bulgarian Catalan Corsican Croatian Czech Danish Dutch Esperanto Estonian Farsi Finnish
    French Galician German Greek Hebrew Hungarian Icelandic Indonesian Irish Italian Japanese
    Korean Kurdish Latvian Lithuanian Luxembourgish Macedonian Malay Mongolian Norwegian
    NorwegianNynorsk Pashto Polish Portuguese PortugueseBR Romanian Russian ScotsGaelic Serbian
    SerbianLatin SimpChinese Slovak Slovenian Spanish SpanishInternational Swedish Tatar Thai
    TradChinese Turkish Ukrainian Uzbek Vietnamese Welsh)
set(CPACK_ORVANTA_LANGUAGES "")
foreach(language ${orvanta_nsis_languages})
    string(TOUPPER ${language} id)
    if(language STREQUAL Czech)
        set(run "&Spustit Orvantu")
    elseif(language STREQUAL Slovak)
        set(run "&Spustiť Orvantu")
    else()
        set(run "&Run Orvanta")
    endif()
    string(APPEND CPACK_ORVANTA_LANGUAGES "!insertmacro MUI_LANGUAGE \"${language}\"
LangString OrvantaRun \${LANG_${id}} \"${run}\"
")
endforeach()
include(CPack)
