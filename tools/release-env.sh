# What the release scripts (tools/package-linux.sh, tools/build-windows.sh)
# share, so two builds of one commit give the same bytes. Source it with
# $root set to the source folder; it sets
#   SOURCE_DATE_EPOCH  the commit's time, unless already set: every time
#                      stamp in the packages (exported; CPack, CMake and the
#                      MSI script read it)
#   RB_COMMIT          the commit's id (the MSI's package code comes from it)
# a umask of 022, so the packages' folders get the same modes on every
# machine, and TZ=UTC, so no local time goes into a package. rb_write_checksums DIST writes DIST/SHA256SUMS over the artefacts
# in DIST.
umask 022
# shellcheck source=tools/utf8-locale.sh
source "$root/tools/utf8-locale.sh"
export TZ=UTC
RB_COMMIT="$(git -C "$root" rev-parse HEAD 2>/dev/null)" || {
    echo "${0##*/}: $root is not a git checkout; a release is built from a commit" >&2
    exit 1
}
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
fi
export SOURCE_DATE_EPOCH RB_COMMIT
if [[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]]; then
    echo "${0##*/}: note: the checkout has changes that are not committed;" \
         "the packages are not those of commit $RB_COMMIT" >&2
fi

rb_write_checksums() {
    (cd "$1" && LC_ALL=C find . -maxdepth 1 -type f -name 'kestrova-ringblocker[-_]*' \
        -printf '%f\n' | LC_ALL=C sort | xargs -r sha256sum -- >SHA256SUMS)
}
