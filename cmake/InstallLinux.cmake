# On X11 desktops vorlan is also a screensaver in the xscreensaver way: started with
# -root (or -window-id ID), it draws into the window the screensaver host hands over.
if(WIN32 OR APPLE)
    return()
endif()

# xscreensaver puts this folder in front of PATH when it starts a screensaver; Debian
# and Fedora both keep it under libexec.
set(VORLAN_XSCREENSAVER_DIR "${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver"
    CACHE PATH "Folder where xscreensaver looks for the programs in its programs: list")
install(TARGETS vorlan RUNTIME DESTINATION "${VORLAN_XSCREENSAVER_DIR}")

# Desktops that list screensavers from desktop entries read them from this folder.
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/app/vorlan.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications/screensavers")
