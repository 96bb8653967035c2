# Source this: the scripts' programs run in the C.UTF-8 locale, whatever
# the caller's locale is (a bare Debian sets none, and then Wine and Qt
# take file names as ASCII: a track named in Unicode is "not found").
# C.UTF-8 is built into Debian's C library, so nothing needs installing;
# every LC_* variable and LANGUAGE go, so that none overrides it.
while read -r rb_locale_variable; do
    unset "$rb_locale_variable"
done < <(compgen -e | grep -E '^(LC_[A-Z_]+|LANGUAGE)$')
unset rb_locale_variable
export LANG=C.UTF-8 LC_ALL=C.UTF-8
