"""sheetmill.dask on the local scheduler and on a two-process local cluster, checked byte for
byte against sheetmill-cli."""

import os
import shutil
import signal
import subprocess
import threading

import pytest

import sheetmill
import sheetmill.dask
from conftest import CLI, READABLE_FOLDERS, real_lotus_files

GENERATED_FILES = 2000


@pytest.fixture(scope="module")
def client():
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=":0") as cluster:
        with distributed.Client(cluster) as connected:
            yield connected


@pytest.fixture(scope="module")
def corpus(tmp_path_factory):
    """The real files in one folder: every readable one, some the suite cannot read, and a
    file that is no spreadsheet at all."""
    folder = tmp_path_factory.mktemp("corpus")
    for path in real_lotus_files(*READABLE_FOLDERS, "wk1", "fm3"):
        if not (folder / path.name).exists():
            shutil.copy(path, folder / path.name)
    (folder / "readme.txt").write_text("not a worksheet")
    return folder


@pytest.fixture(scope="module")
def generated(tmp_path_factory):
    """2,000 small worksheets under names of their own, copied round from the readable real
    files."""
    folder = tmp_path_factory.mktemp("generated")
    sources = converting_files()
    for number in range(GENERATED_FILES):
        source = sources[number % len(sources)]
        shutil.copy(source, folder / f"sheet-{number:04d}{source.suffix}")
    return folder


def converting_files():
    """The real files whose text the suite gives."""
    found = []
    for path in real_lotus_files(*READABLE_FOLDERS):
        try:
            sheetmill.text(path)
            found.append(path)
        except sheetmill.SheetmillError:
            pass
    return found


def cli_outputs(source_folder, output):
    subprocess.run([str(CLI), "convert", "-j", "2", "-o", str(output), str(source_folder)],
                   check=False, capture_output=True)
    return folder_bytes(output)


def folder_bytes(folder):
    return {entry.name: entry.read_bytes() for entry in sorted(folder.iterdir())}


def test_local_scheduler_writes_what_the_command_line_writes(corpus, tmp_path):
    summary = sheetmill.dask.convert(corpus, tmp_path / "dask")
    assert folder_bytes(tmp_path / "dask") == cli_outputs(corpus, tmp_path / "cli")
    assert len(summary.converted) == len(list((tmp_path / "dask").iterdir()))
    failed = dict(summary.failed)
    unreadable = [p for p in corpus.iterdir()
                  if p.suffix != ".txt" and not sheetmill.detect(p).readable]
    assert unreadable and all("no filter of the suite reads" in failed[str(p)] for p in unreadable)
    assert str(corpus / "readme.txt") not in failed  # a folder's other files are passed over


def test_named_files_always_get_a_line(corpus, tmp_path):
    summary = sheetmill.dask.convert(
        [corpus / "readme.txt", tmp_path / "missing.wk4", corpus / "sheetjs-CRLFR9.WK4"],
        tmp_path / "out")
    assert dict(summary.failed) == {str(corpus / "readme.txt"): "CantDetectFile",
                                    str(tmp_path / "missing.wk4"): "no such file or folder"}
    assert [source for source, _ in summary.converted] == [str(corpus / "sheetjs-CRLFR9.WK4")]


def test_one_target_for_two_sources_is_refused_for_the_second(corpus, tmp_path):
    summary = sheetmill.dask.convert([corpus / "sheetjs-CRLFR9.WK3", corpus / "sheetjs-CRLFR9.WK4"],
                                     tmp_path / "out")
    assert [source for source, _ in summary.converted] == [str(corpus / "sheetjs-CRLFR9.WK3")]
    assert "is converted into" in dict(summary.failed)[str(corpus / "sheetjs-CRLFR9.WK4")]


def test_existing_targets_are_skipped_unless_replacing(corpus, tmp_path):
    source = corpus / "sheetjs-crlfq9.wk4"
    (tmp_path / "sheetjs-crlfq9.txt").write_text("older")
    summary = sheetmill.dask.convert(source, tmp_path)
    assert [s for s, _ in summary.skipped] == [str(source)] and not summary.converted
    assert (tmp_path / "sheetjs-crlfq9.txt").read_text() == "older"
    summary = sheetmill.dask.convert(source, tmp_path, overwrite=True)
    assert [s for s, _ in summary.converted] == [str(source)]
    assert (tmp_path / "sheetjs-crlfq9.txt").read_bytes() == sheetmill.text(source).encode()


def test_protected_and_empty_files_are_reported(fixtures_folder, tmp_path):
    summary = sheetmill.dask.convert(fixtures_folder / "protected.wk4", tmp_path)
    assert summary.failed == [(str(fixtures_folder / "protected.wk4"), "Encrypted")]
    assert not [p for p in tmp_path.iterdir()], "nothing is left behind"


def test_text_options_reach_the_conversion(corpus, tmp_path):
    sheetmill.dask.convert(corpus / "sheetjs-crlfq9.wk4", tmp_path, separator=";", quoted=False)
    assert (tmp_path / "sheetjs-crlfq9.txt").read_bytes() == \
        sheetmill.text(corpus / "sheetjs-crlfq9.wk4", separator=";", quoted=False).encode()
    with pytest.raises(ValueError):
        sheetmill.dask.convert(corpus, tmp_path, format="pdf")
    with pytest.raises(TypeError):
        sheetmill.dask.convert(corpus, tmp_path, colour="red")


def test_cluster_converts_the_corpus_and_2000_files_like_the_command_line(
        client, corpus, generated, tmp_path):
    for folder in (corpus, generated):
        output = tmp_path / folder.name
        summary = sheetmill.dask.convert(folder, output / "dask", client=client)
        assert folder_bytes(output / "dask") == cli_outputs(folder, output / "cli")
    assert len(summary.converted) == GENERATED_FILES and not summary.failed


def test_a_worker_killed_midway_still_converts_every_file_once(client, generated, tmp_path):
    output = tmp_path / "dask"
    output.mkdir()
    killed = threading.Event()

    def kill_a_worker_once_work_is_under_way():
        while len(os.listdir(output)) < 100:
            if finished.is_set():
                return
            finished.wait(0.01)
        pid = next(iter(client.run(os.getpid).values()))
        os.kill(pid, signal.SIGKILL)
        killed.set()

    finished = threading.Event()
    killer = threading.Thread(target=kill_a_worker_once_work_is_under_way)
    killer.start()
    try:
        summary = sheetmill.dask.convert(generated, output, client=client)
    finally:
        finished.set()
        killer.join()
    assert killed.is_set(), "the run ended before a worker could be killed"
    assert len(summary.converted) == GENERATED_FILES and not summary.failed
    assert sorted(s for s, _ in summary.converted) == sorted(str(p) for p in generated.iterdir())
    assert folder_bytes(output) == cli_outputs(generated, tmp_path / "cli")  # no .part files


def test_read_cells_gives_every_cell_of_every_file(client, corpus):
    files = [corpus / path.name for path in converting_files()]
    frame = sheetmill.dask.read_cells(files).compute()
    assert list(frame.columns) == list(sheetmill.dask.CELL_COLUMNS)
    for path in files:
        expected = [c for c in sheetmill.cells(path) if c.event == "cell"]
        rows = frame[frame.file == str(path)]
        assert list(rows.shown) == [c.shown for c in expected]
        assert list(rows.address) == [c.address for c in expected]
    on_cluster = client.compute(sheetmill.dask.read_cells(files), sync=True)
    assert len(on_cluster) == len(frame)


def test_read_cells_names_a_file_it_cannot_read(client, fixtures_folder):
    protected = fixtures_folder / "protected.wk4"
    with pytest.raises(sheetmill.ProtectedFileError) as raised:
        client.compute(sheetmill.dask.read_cells([protected]), sync=True)
    assert raised.value.path == str(protected) and raised.value.status == 3001


def test_a_text_cut_at_the_budget_is_kept_and_said_so(corpus, tmp_path):
    source = corpus / "sheetjs-crlfq9.wk4"
    summary = sheetmill.dask.convert(source, tmp_path / "dask", budget=10)
    assert summary.cut == [(str(source), str(tmp_path / "dask" / "sheetjs-crlfq9.txt"))]
    assert not summary.converted and "cut at the budget" in str(summary)
    subprocess.run([str(CLI), "convert", "--budget", "10", "-o", str(tmp_path / "cli"),
                    str(source)], check=False, capture_output=True)
    assert folder_bytes(tmp_path / "dask") == folder_bytes(tmp_path / "cli")
