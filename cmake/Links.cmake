# Every outside address the dialogs show, in one place. A distributor can set any
# of them at configure time, e.g. -DVORLAN_HOME_URL=https://...
# Expects VORLAN_EFFECT_COUNT, the number of fragment programs in shader/.
set(VORLAN_HOME_URL "https://github.com/vorlan-screensaver/vorlan" CACHE STRING "The project's home page")

# Pages the dialogs link to. Left empty, each points to the home page, so no link
# claims a page that nobody has checked.
set(VORLAN_MUSIC_URL "" CACHE STRING "Settings dialog: the recommended tune (a video page)")
set(VORLAN_AUTHOR_URL "" CACHE STRING "About dialog: the author's thesis page")
set(VORLAN_SAVER_PROJECT_URL "" CACHE STRING "About dialog: the screensaver project opened by the icon button")
math(EXPR last_effect "${VORLAN_EFFECT_COUNT} - 1")
set(shader_links "")
foreach(effect RANGE ${last_effect})
    set(VORLAN_SHADER${effect}_URL "" CACHE STRING "About dialog: the published shader effect ${effect} is based on")
    list(APPEND shader_links SHADER${effect})
endforeach()

foreach(link MUSIC AUTHOR SAVER_PROJECT ${shader_links})
    if(VORLAN_${link}_URL STREQUAL "")
        set(VORLAN_${link}_LINK "${VORLAN_HOME_URL}")
    else()
        set(VORLAN_${link}_LINK "${VORLAN_${link}_URL}")
    endif()
endforeach()

# The shader links as the lines of a C++ array.
set(VORLAN_SHADER_LINKS "")
foreach(link ${shader_links})
    string(APPEND VORLAN_SHADER_LINKS "    \"${VORLAN_${link}_LINK}\",\n")
endforeach()
