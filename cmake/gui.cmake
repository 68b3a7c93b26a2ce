# The windows: the platform layer, the four windows, the program, the help viewer, and what is
# installed with them.
find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets Network)
# Sounds: the desktop's sound theme through libcanberra, or Windows' own PlaySound (the choice of
# source is made with the other per-system ones). Pasting another program's text under X reads it
# through an X connection of its own (libxcb, which Qt's X platform runs on too).
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
endif()

set(ORVANTA_WEB_ADDRESS "orvanta.example.org" CACHE STRING "The author's web address, without a scheme")
set(ORVANTA_MAIL_ADDRESS "orvanta@example.org" CACHE STRING "The author's e-mail address")
# Addresses in the domains reserved for examples lead nowhere.
set(example_domains "(^|[.@])(example\\.(com|net|org)|[^.]+\\.(example|invalid|test))$")
foreach(kind WEB MAIL)
    if(ORVANTA_${kind}_ADDRESS MATCHES "${example_domains}")
        set(ORVANTA_${kind}_ADDRESS_IS_EXAMPLE ON)
    else()
        set(ORVANTA_${kind}_ADDRESS_IS_EXAMPLE OFF)
    endif()
endforeach()
set(ORVANTA_HELP_FILE "${CMAKE_INSTALL_FULL_DATADIR}/orvanta/HELP.HLP")
# The help viewer is the program's own helper, not a command of the user's.
set(ORVANTA_HELP_PROGRAM_DIR "${CMAKE_INSTALL_LIBEXECDIR}/orvanta")

add_library(orvanta_platform STATIC
    src/platform/platform.cpp
    src/platform/guard.cpp
    src/platform/message_dialog.cpp
    src/platform/push_button.cpp
    src/platform/centring.cpp
    src/platform/theme_sounds.cpp
    ${platform_system_sources}
    src/platform/help_client.cpp
    src/platform/help_viewer.cpp
    src/platform/accessible_text.cpp
    src/platform/translations.cpp
    src/platform/qt_platform.cpp
    src/platform/end_requests.cpp
    src/platform/identity.cpp
    # Its sources are per system, so moc finds it only when it is named.
    src/platform/end_requests.h
)
orvanta_layer(orvanta_platform platform platform)
target_link_libraries(orvanta_platform PUBLIC orvanta_core Qt6::Widgets Qt6::Network
    PRIVATE orvanta_warnings ${platform_system_libraries})
set_target_properties(orvanta_platform PROPERTIES AUTOMOC ON)
file(GLOB icon_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS assets/icons/orvanta-*.png)
qt_add_resources(orvanta_platform icons PREFIX /icons BASE assets/icons FILES ${icon_files})

add_library(orvanta_forms STATIC
    src/forms/widgets.cpp
    src/forms/numeric_entry.cpp
    src/forms/form.cpp
    src/forms/style.cpp
    src/forms/colours.cpp
    src/forms/line_list_edit.cpp
    src/forms/line_list_accessible.cpp
    src/forms/Main.cpp
    src/forms/Databaze_p.cpp
    src/forms/UTest.cpp
    src/forms/UAbout.cpp
    src/forms/application.cpp
)
orvanta_layer(orvanta_forms forms forms)
target_link_libraries(orvanta_forms PUBLIC orvanta_platform PRIVATE orvanta_warnings)
set_target_properties(orvanta_forms PROPERTIES AUTOMOC ON)
target_compile_definitions(orvanta_forms PRIVATE
    ORVANTA_WEB_ADDRESS="${ORVANTA_WEB_ADDRESS}"
    ORVANTA_MAIL_ADDRESS="${ORVANTA_MAIL_ADDRESS}")
file(GLOB picture_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS assets/pictures/*.png)
qt_add_resources(orvanta_forms pictures PREFIX /pictures BASE assets/pictures FILES ${picture_files})

# The program run from the build tree finds the help file of that tree beside it, and the launcher
# finds the program and orvanta-prv beside itself.
configure_file(assets/help/HELP.HLP ${CMAKE_CURRENT_BINARY_DIR}/HELP.HLP COPYONLY)
configure_file(src/app/orvanta-start ${CMAKE_CURRENT_BINARY_DIR}/orvanta-start COPYONLY)

add_executable(orvanta src/app/main.cpp)
target_link_libraries(orvanta PRIVATE orvanta_forms orvanta_warnings)
target_compile_definitions(orvanta PRIVATE ORVANTA_HELP_FILE="${ORVANTA_HELP_FILE}"
    ORVANTA_HELP_PROGRAM="${CMAKE_INSTALL_PREFIX}/${ORVANTA_HELP_PROGRAM_DIR}/orvanta-help")

# The help viewer's window; printing where Qt's print support is installed.
find_package(Qt6 6.2 OPTIONAL_COMPONENTS PrintSupport)
add_library(orvanta_help_window STATIC src/platform/help_window.cpp)
target_link_libraries(orvanta_help_window PUBLIC orvanta_platform PRIVATE orvanta_warnings)
set_target_properties(orvanta_help_window PROPERTIES AUTOMOC ON)
if(TARGET Qt6::PrintSupport)
    target_link_libraries(orvanta_help_window PRIVATE Qt6::PrintSupport)
    target_compile_definitions(orvanta_help_window PRIVATE ORVANTA_HELP_PRINT)
endif()

add_executable(orvanta-help src/app/help_main.cpp)
target_link_libraries(orvanta-help PRIVATE orvanta_help_window orvanta_warnings)
set_target_properties(orvanta orvanta-help PROPERTIES ORVANTA_USES_QT ON)
foreach(program orvanta orvanta-help)
    target_compile_definitions(${program} PRIVATE ORVANTA_VERSION="${PROJECT_VERSION}")
endforeach()

# Installed as a Linux desktop program; Windows installs its own way (cmake/windows.cmake).
if(NOT WIN32)
    configure_file(assets/orvanta.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/org.orvanta.Orvanta.desktop @ONLY)
    install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(TARGETS orvanta-help RUNTIME DESTINATION ${ORVANTA_HELP_PROGRAM_DIR})
    # The desktop entry starts the launcher, which prepares the user's data folder and starts the
    # program there.
    install(PROGRAMS src/app/orvanta-start DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES assets/help/HELP.HLP DESTINATION ${CMAKE_INSTALL_DATADIR}/orvanta)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.orvanta.Orvanta.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES assets/icons/orvanta-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME orvanta.png)
    endforeach()
    install(FILES assets/icons/orvanta.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # Prime databases (*.prv) open in the program from the file manager.
    install(FILES assets/package/org.orvanta.Orvanta.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME org.orvanta.Orvanta.xml)
    # The web and mail addresses are published only once they are real: a reserved example domain
    # (RFC 2606), the default, stays in the About window's text alone.
    set(ORVANTA_METAINFO_HOMEPAGE "")
    set(ORVANTA_METAINFO_SCREENSHOTS "")
    if(NOT ORVANTA_WEB_ADDRESS_IS_EXAMPLE)
        set(ORVANTA_METAINFO_HOMEPAGE "  <url type=\"homepage\">https://${ORVANTA_WEB_ADDRESS}</url>\n")
        string(CONCAT ORVANTA_METAINFO_SCREENSHOTS
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>The main window and the database window</caption>\n"
            "      <caption xml:lang=\"cs\">Hlavní okno a okno databáze</caption>\n"
            "      <image>https://${ORVANTA_WEB_ADDRESS}/screenshots/orvanta.png</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n")
    endif()
    if(NOT ORVANTA_MAIL_ADDRESS_IS_EXAMPLE)
        string(APPEND ORVANTA_METAINFO_HOMEPAGE
            "  <update_contact>${ORVANTA_MAIL_ADDRESS}</update_contact>\n")
    endif()
    configure_file(assets/package/org.orvanta.Orvanta.metainfo.xml.in
                   ${CMAKE_CURRENT_BINARY_DIR}/org.orvanta.Orvanta.metainfo.xml @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/org.orvanta.Orvanta.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/tools/CMakeLists.txt)
    add_subdirectory(tools)
endif()
