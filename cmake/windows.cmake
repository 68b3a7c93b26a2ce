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
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${ORVANTA_QT_TRANSLATIONS}/qt_cs.qm ${ORVANTA_QT_TRANSLATIONS}/qtbase_cs.qm
        DESTINATION translations)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qt.conf assets/help/HELP.HLP assets/icons/orvanta.ico
              assets/package/copyright README.md DESTINATION .)

# The installer: per machine into Program Files, a Start menu entry to the starter, registered
# with the system for uninstalling; /S installs and uninstalls silently. Users' data folders stay.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Orvanta)
set(CPACK_PACKAGE_VENDOR "Vývojáři Orvanty")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rozklad celých čísel na prvočinitele")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvanta)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Orvanta)
set(CPACK_PACKAGE_FILE_NAME orvanta-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_EXECUTABLES orvanta-start Orvanta)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/assets/package/copyright)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Orvanta)
set(CPACK_NSIS_PACKAGE_NAME Orvanta)
set(CPACK_NSIS_INSTALLED_ICON_NAME orvanta-start.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/orvanta.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icons/orvanta.ico)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_URL_INFO_ABOUT "https://${ORVANTA_WEB_ADDRESS}")
# 64-bit stubs: a 32-bit installer would not start where only 64-bit Windows programs run.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
include(CPack)
