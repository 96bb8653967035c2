#!/usr/bin/env python3
"""A save of the real ringblocker-cli keeps the target's access list and
extended attributes, on every file system tried and as every user tried.

File systems: the scratch folder's own, and, as root, a tmpfs and an ext4
image mounted through a loop device, both made for this run and removed.
Users: the one running the test and, as root, nobody (setpriv), saving a
track of their own. For each, a table of cases set with setfacl and
setfattr, read back with getfacl and getfattr:
- an access list that lets another user write and the owning group
  nothing, and a user attribute: both as they were after `place -o`;
- the same saved with --without-attributes: the CLI says so, and the
  group gets no more than before (the mask does not become its rights);
- a target without a list in a folder whose default list names another
  user: the saved file names nobody else either.
What a file system does not support (a user attribute on a tmpfs of an
older kernel, a loop device in a container) is said, and the rest tested.
Each line of the output says what one file system did; a failure names
the file system, the user, the case, and what getfacl or getfattr showed.
"""

import argparse
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

OTHER_USER = "daemon"
SAVING_USER = "nobody"
TIMEOUT = 60


class Failure(Exception):
    pass


def run(*args, user=None, check=True):
    command = list(args)
    if user is not None:
        entry = pwd.getpwnam(user)
        command = ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}",
                   "--clear-groups", "--", *command]
    done = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT)
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(command)}: status {done.returncode}: {done.stderr.strip()}")
    return done


def acl_of(path):
    return run("getfacl", "--omit-header", "--numeric", "--absolute-names", path).stdout


def user_attributes_of(path):
    return run("getfattr", "--absolute-names", "--dump", "--match=^user\\.", path).stdout


def supports_user_attributes(folder):
    probe = os.path.join(folder, "probe")
    open(probe, "wb").close()
    done = run("setfattr", "-n", "user.probe", "-v", "1", probe, check=False)
    os.unlink(probe)
    return done.returncode == 0


class FileSystem:
    """A folder on one file system, mounted for the run where need be."""

    def __init__(self, name, folder, mounted=False):
        self.name, self.folder, self.mounted = name, folder, mounted

    def remove(self):
        if self.mounted:
            run("umount", self.folder, check=False)


def mount_tmpfs(base):
    folder = os.path.join(base, "tmpfs")
    os.mkdir(folder)
    done = run("mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", folder, check=False)
    if done.returncode != 0:
        return None, f"tmpfs: not mounted ({done.stderr.strip()}), not tested"
    return FileSystem("tmpfs", folder, True), None


def mount_ext4(base):
    image = os.path.join(base, "ext4.img")
    folder = os.path.join(base, "ext4")
    os.mkdir(folder)
    with open(image, "wb") as f:
        f.truncate(16 * 1024 * 1024)
    made = run("mkfs.ext4", "-q", "-F", image, check=False)
    if made.returncode != 0:
        return None, f"ext4: no image made ({made.stderr.strip()}), not tested"
    done = run("mount", "-o", "loop", image, folder, check=False)
    if done.returncode != 0:
        return None, f"ext4: the loop mount is impossible here ({done.stderr.strip()}), not tested"
    return FileSystem("ext4 (loop)", folder, True), None


def check_cases(cli, track, fs, user):
    """The table of cases on one file system as one user; a line saying
    what was tested."""
    owner = pwd.getpwnam(user) if user else pwd.getpwuid(os.geteuid())
    other = pwd.getpwnam(OTHER_USER).pw_uid
    work = tempfile.mkdtemp(dir=fs.folder, prefix="rb-attr-")
    os.chown(work, owner.pw_uid, owner.pw_gid)
    user_attributes = supports_user_attributes(work)
    said = []

    def fixture(name, acl, note=True, folder=work):
        path = os.path.join(folder, name)
        shutil.copyfile(track, path)
        os.chown(path, owner.pw_uid, owner.pw_gid)
        os.chmod(path, 0o600)
        if acl:
            run("setfacl", "-m", acl, path)
        if note and user_attributes:
            run("setfattr", "-n", "user.rb.note", "-v", "desert, by Jo", path)
        return path

    def place(path, *extra):
        return run(cli, "place", path, "5", "5", "-o", path, *extra, user=user)

    where = f"{fs.name}, as {user or owner.pw_name}"
    grown = os.path.getsize(track) + 168

    # Kept: the list and the attribute as they were.
    path = fixture("kept.trk", f"u:{other}:rw,g::-,m::rw")
    acl, attributes = acl_of(path), user_attributes_of(path)
    place(path)
    if os.path.getsize(path) != grown:
        raise Failure(f"{where}: kept: the save did not write the new bytes")
    if acl_of(path) != acl:
        raise Failure(f"{where}: kept: the access list was\n{acl}and is\n{acl_of(path)}")
    if user_attributes_of(path) != attributes:
        raise Failure(f"{where}: kept: the user attributes were\n{attributes}and are\n"
                      f"{user_attributes_of(path)}")
    said.append("access list and user attributes kept" if user_attributes
                else "access list kept (no user attributes here)")

    # Left behind as asked: said, and the group not widened.
    path = fixture("left.trk", f"u:{other}:rw,g::r,m::rw")
    done = place(path, "--without-attributes")
    if "were not kept (--without-attributes)" not in done.stdout:
        raise Failure(f"{where}: left: the CLI did not say so: {done.stdout!r}")
    now = acl_of(path)
    if f"user:{other}:" in now or "group::r--" not in now or user_attributes_of(path):
        raise Failure(f"{where}: left: expected the owner's and group's rights only, "
                      f"the group read-only; getfacl shows\n{now}")
    said.append("--without-attributes leaves them, the group read-only as before")

    # A folder's default list does not reach a file that had none.
    inner = os.path.join(work, "shared")
    os.mkdir(inner)
    os.chown(inner, owner.pw_uid, owner.pw_gid)
    run("setfacl", "-d", "-m", f"u:{other}:rw", inner)
    path = fixture("plain.trk", None, note=False, folder=inner)
    os.chmod(path, 0o640)
    before = acl_of(path)
    place(path)
    if acl_of(path) != before:
        raise Failure(f"{where}: default list: the file had\n{before}and has\n{acl_of(path)}")
    said.append("a folder's default list not inherited")
    return f"{where}: " + "; ".join(said)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--track", required=True)
    parser.add_argument("--scratch", required=True)
    args = parser.parse_args()
    cli, track = os.path.abspath(args.cli), os.path.abspath(args.track)
    os.makedirs(args.scratch, exist_ok=True)
    base = tempfile.mkdtemp(dir=args.scratch, prefix="rb-fs-")
    os.chmod(base, 0o755)
    # The saving user must reach the tool and the track.
    tool_folder = tempfile.mkdtemp(dir=base, prefix="tool-")
    os.chmod(tool_folder, 0o755)
    shutil.copy(cli, tool_folder)
    cli = os.path.join(tool_folder, os.path.basename(cli))
    shutil.copy(track, tool_folder)
    track = os.path.join(tool_folder, os.path.basename(track))
    root = os.geteuid() == 0
    systems = [FileSystem("the scratch folder's file system", tempfile.mkdtemp(dir=base))]
    os.chmod(systems[0].folder, 0o755)
    if root:
        for mount in (mount_tmpfs, mount_ext4):
            fs, why_not = mount(base)
            if fs:
                systems.append(fs)
            else:
                print(why_not)
    else:
        print("not root: tmpfs, ext4 and other users not tested")
    users = [None, SAVING_USER] if root else [None]
    try:
        for fs in systems:
            for user in users:
                print(check_cases(cli, track, fs, user))
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        for fs in systems:
            fs.remove()
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
