# vorlan_find_qt(MODULE...): finds the Qt modules named, of the major VORLAN_QT picks, in
# the caller's scope (where the code generators look for the version found).
# A module that is missing stops the configure step with the Debian package that
# brings it, rather than CMake's page about package configuration files.
macro(vorlan_find_qt)
    foreach(vorlan_qt_module IN ITEMS ${ARGN})
        if(VORLAN_QT STREQUAL "6")
            find_package(Qt6 6.4 QUIET COMPONENTS ${vorlan_qt_module})
            if(vorlan_qt_module MATCHES "^OpenGL")
                set(vorlan_qt_package libqt6opengl6-dev)
            else()
                set(vorlan_qt_package qt6-base-dev)
            endif()
        else()
            find_package(Qt5 5.15 QUIET COMPONENTS ${vorlan_qt_module})
            set(vorlan_qt_package qtbase5-dev)
        endif()
        if(NOT Qt${VORLAN_QT}${vorlan_qt_module}_FOUND)
            message(FATAL_ERROR "Qt${VORLAN_QT}${vorlan_qt_module} not found (Debian: install ${vorlan_qt_package})")
        endif()
    endforeach()
endmacro()
