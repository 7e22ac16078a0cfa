"""Where the tests find the suite's programs and the real files; set by CTest, with defaults
for a run from the source tree after a build in build/."""

import os
import pathlib
import subprocess

import pytest

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]


def _setting(name, default):
    return pathlib.Path(os.environ.get(name) or default)


CLI = _setting("SHEETMILL_CLI", SOURCE_ROOT / "build" / "bin" / "sheetmill-cli")
FIXTURE_WRITER = _setting("SHEETMILL_FIXTURE_WRITER",
                          SOURCE_ROOT / "build" / "bin" / "python_test_fixtures")
STATUS_HEADER = _setting("SHEETMILL_STATUS_HEADER",
                         SOURCE_ROOT / "filter_api" / "include" / "sheetmill" / "status.h")
# The repository's copy comes first, so that a file in both is read from the repository.
LOTUS_ROOTS = (
    _setting("SHEETMILL_TEST_DATA_DIR", SOURCE_ROOT / "tests" / "data") / "lotus",
    _setting("SHEETMILL_CORPUS_DIR", SOURCE_ROOT.parent / "shared" / "corpus") / "lotus",
)
# The formats the suite's filters read.
READABLE_FOLDERS = ("wk3", "wk4", "123")


def real_lotus_files(*folders):
    """The real files of those folders, by name, from both collections."""
    by_name = {}
    for folder in folders:
        for root in LOTUS_ROOTS:
            if (root / folder).is_dir():
                for path in sorted((root / folder).iterdir()):
                    by_name.setdefault((folder, path.name), path)
    return [by_name[key] for key in sorted(by_name)]


def real_lotus_file(relative):
    for root in LOTUS_ROOTS:
        if (root / relative).is_file():
            return root / relative
    pytest.skip(f"not checked: {relative} (kept out of the repository; read from "
                f"{LOTUS_ROOTS[1]} when that folder is there)")


def cli_text(source, folder, *arguments):
    """What sheetmill-cli writes for one file, as bytes."""
    subprocess.run([str(CLI), "convert", "-o", str(folder), "--overwrite", *arguments, str(source)],
                   check=False, capture_output=True)
    target = pathlib.Path(folder) / (pathlib.Path(source).stem + ".txt")
    return target.read_bytes() if target.exists() else None


@pytest.fixture(scope="session")
def fixtures_folder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("fixtures")
    subprocess.run([str(FIXTURE_WRITER), str(folder)], check=True)
    return folder
