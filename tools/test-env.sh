# Sourced by the test scripts: the environment the tests need, whatever the caller's.
#
# A UTF-8 locale: Wine maps Windows file names to Unix ones through the locale's
# character set, so under the POSIX locale a non-ASCII name cannot be made; the Qt
# tools and the toolkit's build expect one too. C.UTF-8 is built into Debian's C library.
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
unset LANGUAGE
