# On X11 desktops vorlan is also a screensaver in the xscreensaver way: started with
# -root (or -window-id ID), it draws into the window the screensaver host hands over.
if(WIN32 OR APPLE)
    return()
endif()

# xscreensaver puts this folder in front of PATH when it starts a screensaver; Debian
# and Fedora both keep it under libexec. vorlan is installed once, in bin; this folder
# gets a relative link to it, which stays right under DESTDIR and in a moved tree.
set(VORLAN_XSCREENSAVER_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver"
    CACHE PATH "Folder where xscreensaver looks for the programs in its programs: list")
set(VORLAN_XSCREENSAVER_CONFIG_DIR "${CMAKE_INSTALL_DATADIR}/xscreensaver/config"
    CACHE PATH "Folder where xscreensaver's settings program reads each program's description file")

# Runs after the executables are installed in bin. Relative folders are resolved
# against the prefix of the install run, which `cmake --install --prefix` may change.
# Nothing is stripped unless asked (`cmake --install --strip`): a packager's tools
# strip and keep the debug symbols apart.
install(CODE "
    set(bin_dir \"${CMAKE_INSTALL_BINDIR}\")
    set(link_dir \"${VORLAN_XSCREENSAVER_DIR}\")
    foreach(folder bin_dir link_dir)
        if(NOT IS_ABSOLUTE \"\${\${folder}}\")
            set(\${folder} \"\${CMAKE_INSTALL_PREFIX}/\${\${folder}}\")
        endif()
    endforeach()

    # The link's target is computed from the folders without DESTDIR.
    file(RELATIVE_PATH target \"\${link_dir}\" \"\${bin_dir}/vorlan\")
    set(link \"\$ENV{DESTDIR}\${link_dir}/vorlan\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${link_dir}\")
    message(STATUS \"Linking: \${link} -> \${target}\")
    file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

# Desktops that list screensavers from desktop entries read them from this folder.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/app/vorlan.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications/screensavers")

# The description and the choice of effect that xscreensaver's settings program shows.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/app/vorlan.xml" DESTINATION "${VORLAN_XSCREENSAVER_CONFIG_DIR}")

# A new account has no ~/.xscreensaver to add vorlan to: this makes or extends it.
install(PROGRAMS "${CMAKE_CURRENT_SOURCE_DIR}/tools/vorlan-add-to-xscreensaver.sh"
        DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME vorlan-add-to-xscreensaver)

# The icon desktops show beside the entry, in the theme every desktop falls back to.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/icon/desktop/vorlan-64.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps" RENAME vorlan.png)

# The manual pages.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/man/vorlan.1" "${CMAKE_CURRENT_SOURCE_DIR}/man/vorlan-frame.1"
              "${CMAKE_CURRENT_SOURCE_DIR}/man/vorlan-add-to-xscreensaver.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
