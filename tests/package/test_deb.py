# Makes the Debian package with cpack and checks it as a distribution would: lintian, the desktop entry, the AppStream
# record, the exact file list with owners and modes, the control fields, and the unpacked commands from elsewhere.
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def run(*command, cwd=None, env=None):
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout, done.stderr


def expected_files(source_dir):
    programs = ["usr/games/kelvora", "usr/games/kelvora-sudoku", "usr/libexec/kelvora/kelvora"]
    data = ["usr/share/kelvora/Source/" + name for name in sorted(os.listdir(source_dir))]
    data += ["usr/share/kelvora/fonts/" + name for name in ("uming-subset.ttf", "ukai-subset.ttf", "ARPHICPL.TXT")]
    desktop = ["usr/share/applications/kelvora.desktop", "usr/share/metainfo/org.example.kelvora.metainfo.xml"]
    desktop += [f"usr/share/icons/hicolor/{s}x{s}/apps/kelvora.png" for s in (16, 24, 32, 48, 64, 128, 256)]
    docs = ["usr/share/doc/kelvora/copyright", "usr/share/doc/kelvora/changelog.gz",
            "usr/share/man/man6/kelvora.6.gz", "usr/share/man/man6/kelvora-sudoku.6.gz"]
    return {name: ("-rwxr-xr-x" if name in programs else "-rw-r--r--") for name in programs + data + desktop + docs}


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="kelvora-deb-")
        work = cls.work.name
        # A folder of its own, so that the build folder's own package and a parallel run are left alone.
        status, out, err = run(ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"),
                               "-B", work, cwd=work)
        assert status == 0, out + err
        arch = run("dpkg", "--print-architecture")[1].strip()
        cls.deb = os.path.join(work, f"kelvora_{ARGS.version}_{arch}.deb")
        assert os.path.isfile(cls.deb), f"no {cls.deb} among {os.listdir(work)}\n{out}"
        cls.root = os.path.join(work, "root")
        status, out, err = run("dpkg-deb", "-x", cls.deb, cls.root)
        assert status == 0, err

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_lintian_finds_no_error_or_warning(self):
        status, out, err = run("lintian", "--fail-on", "error,warning", "--no-tag-display-limit", self.deb)
        self.assertEqual(status, 0, out + err)

    def test_desktop_entry_and_appstream_record_validate(self):
        status, out, err = run("desktop-file-validate", os.path.join(self.root, "usr/share/applications/kelvora.desktop"))
        self.assertEqual((status, out), (0, ""), err)
        metainfo = os.path.join(self.root, "usr/share/metainfo/org.example.kelvora.metainfo.xml")
        status, out, err = run("appstreamcli", "validate", "--no-net", "--no-color", metainfo)
        self.assertEqual(status, 0, out + err)

    def test_holds_exactly_the_game_owned_by_root_with_plain_modes(self):
        tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", self.deb], capture_output=True, check=True).stdout
        listing = subprocess.run(["tar", "-tvf", "-"], input=tar, capture_output=True, check=True).stdout.decode()
        files, owners, dirs = {}, set(), set()
        for line in listing.splitlines():
            mode, owner, _size, _date, _time, name = line.split(None, 5)
            name = name.removeprefix("./")
            owners.add(owner)
            if mode.startswith("d"):
                dirs.add((name.rstrip("/"), mode))
            else:
                files[name] = mode
        self.assertEqual(files, expected_files(ARGS.source))
        self.assertEqual(owners, {"root/root"})
        self.assertEqual({mode for _name, mode in dirs}, {"drwxr-xr-x"}, sorted(dirs))

    def test_control_fields_pull_the_libraries_and_recommend_the_fonts(self):
        status, out, err = run("dpkg-deb", "-f", self.deb, "Package", "Version", "Section", "Depends", "Recommends")
        self.assertEqual(status, 0, err)
        fields = dict(line.split(": ", 1) for line in out.splitlines())
        self.assertEqual((fields["Package"], fields["Version"], fields["Section"]), ("kelvora", ARGS.version, "games"))
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        for library in ("libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libfontconfig1", "libstdc++6"):
            self.assertIn(library, depends)
        self.assertEqual(fields["Recommends"], "fonts-arphic-uming, fonts-arphic-ukai, xdg-utils")

    def test_unpacked_commands_work_from_another_folder(self):
        elsewhere = os.path.join(self.work.name, "elsewhere")
        os.makedirs(elsewhere, exist_ok=True)
        status, out, err = run(os.path.join(self.root, "usr/games/kelvora-sudoku"), "generate", "--clues", "30",
                               "--seed", "1", cwd=elsewhere)
        self.assertEqual(status, 0, err)
        self.assertRegex(out, r"^[0-9]{81}\n$")
        # With no display to reach, the game gets past its asset and font checks and stops at the window.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        env.update(SDL_VIDEODRIVER="x11", DISPLAY=":65000")
        status, out, err = run(os.path.join(self.root, "usr/games/kelvora"), cwd=elsewhere, env=env)
        self.assertEqual(status, 1, err)
        self.assertIn("kelvora: cannot open the window", err)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the configured and built build folder")
    parser.add_argument("--cpack", default="cpack", help="the cpack program")
    parser.add_argument("--source", required=True, help="the project's Source/ folder")
    parser.add_argument("--version", required=True, help="the package version expected")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
