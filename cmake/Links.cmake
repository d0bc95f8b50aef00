# Every outside address the dialogs show, in one place. A distributor can set any
# of them at configure time, e.g. -DVORLAN_HOME_URL=https://...
set(VORLAN_HOME_URL "https://github.com/vorlan-screensaver/vorlan" CACHE STRING "The project's home page")

# Pages the dialogs link to. Left empty, each points to the home page, so no link
# claims a page that nobody has checked.
set(VORLAN_MUSIC_URL "" CACHE STRING "Settings dialog: the recommended tune (a video page)")
set(VORLAN_AUTHOR_URL "" CACHE STRING "About dialog: the author's thesis page")
set(VORLAN_SAVER_PROJECT_URL "" CACHE STRING "About dialog: the screensaver project opened by the icon button")
foreach(effect RANGE 7)
    set(VORLAN_SHADER${effect}_URL "" CACHE STRING "About dialog: the published shader effect ${effect} is based on")
endforeach()

foreach(link MUSIC AUTHOR SAVER_PROJECT SHADER0 SHADER1 SHADER2 SHADER3 SHADER4 SHADER5 SHADER6 SHADER7)
    if(VORLAN_${link}_URL STREQUAL "")
        set(VORLAN_${link}_LINK "${VORLAN_HOME_URL}")
    else()
        set(VORLAN_${link}_LINK "${VORLAN_${link}_URL}")
    endif()
endforeach()
