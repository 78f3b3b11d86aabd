#!/usr/bin/python3
"""scripts/install-deps on a machine that lacks packages: one line on the
terminal, the package manager's output in a log that a failure names. The
package manager is a stand-in on PATH; nothing is installed."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent.parent / "scripts" / "install-deps"

# Answers as dpkg-query does: every package installed except those named in
# QX_TEST_MISSING.
DPKG_QUERY = """#!/bin/sh
for p in $QX_TEST_MISSING; do
  [ "$p" = "$3" ] && { printf 'unknown ok not-installed'; exit 0; }
done
printf 'install ok installed'
"""
# Talks as much as apt-get does; its install ends with QX_TEST_APT_STATUS.
APT_GET = """#!/bin/sh
echo "apt-get $*" >>"$QX_TEST_CALLS"
seq 450 | sed 's/^/Unpacking package /'
[ "$1" = install ] || exit 0
[ "$QX_TEST_APT_STATUS" = 0 ] || echo "E: Unable to locate package" >&2
exit "$QX_TEST_APT_STATUS"
"""
SUDO = """#!/bin/sh
exec "$@"
"""


class InstallDeps(unittest.TestCase):
    def run_script(self, missing, apt_status=0):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        # A copy of the project's script, so that its log lands in this folder.
        (folder / "scripts").mkdir()
        shutil.copy(SCRIPT, folder / "scripts" / "install-deps")
        bin_folder = folder / "bin"
        bin_folder.mkdir()
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO)):
            (bin_folder / name).write_text(text)
            (bin_folder / name).chmod(0o755)
        calls = folder / "calls"
        environment = dict(
            os.environ,
            PATH=f"{bin_folder}:{os.environ['PATH']}",
            QX_TEST_MISSING=" ".join(missing),
            QX_TEST_APT_STATUS=str(apt_status),
            QX_TEST_CALLS=str(calls),
        )
        result = subprocess.run(
            [folder / "scripts" / "install-deps"], env=environment, capture_output=True, text=True, timeout=60
        )
        log = folder / "build" / "install-deps.log"
        return result, log, calls.read_text().splitlines() if calls.exists() else []

    def test_nothing_missing_says_nothing_and_calls_no_package_manager(self):
        result, log, calls = self.run_script([])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual(calls, [])
        self.assertFalse(log.exists())

    def test_missing_packages_take_one_line_and_their_output_goes_to_the_log(self):
        result, log, calls = self.run_script(["sqlfluff", "xvfb"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(
            result.stdout.splitlines(), [f"install-deps: installing 2 packages (xvfb sqlfluff); log in {log}"]
        )
        self.assertEqual(calls, ["apt-get update", "apt-get install -y --no-install-recommends xvfb sqlfluff"])
        self.assertEqual(log.read_text().count("Unpacking package"), 900)

    def test_a_failed_install_names_the_log_and_shows_its_end(self):
        result, log, _ = self.run_script(["sqlfluff"], apt_status=100)
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"the whole output is in {log}", result.stderr)
        self.assertIn("E: Unable to locate package", result.stderr)
        self.assertLess(len(result.stderr.splitlines()), 20)
        self.assertIn("E: Unable to locate package", log.read_text())


if __name__ == "__main__":
    unittest.main()
