"""Conversions over many files on Dask: in this process by default, on a cluster when given one.

Files are read and written by path, so every worker must see the sources and the output folder
at the same paths (a shared file system on a cluster).
"""

import dataclasses
import itertools
import os
import pathlib
import uuid

from . import cell_formats, extraction
from .cell_export import cells
from .status import NO_TEXT_FOUND, OUTPUT_BUDGET_REACHED, SheetmillError, status_name

# The extensions Lotus programs give their worksheets and workbooks.
LOTUS_EXTENSIONS = frozenset((".wk1", ".wk3", ".wk4", ".wks", ".wkb", ".wku", ".wkz", ".123",
                              ".12m", ".fm3", ".fmt", ".wrk", ".wr1"))
CANT_DETECT_FILE = 2001
FILES_PER_TASK = 50
CELL_COLUMNS = ("file", "sheet", "address", "row", "column", "kind", "stored", "exact", "shown")


@dataclasses.dataclass
class Summary:
    """What a conversion did: each list holds (source, target) or (source, reason) pairs."""

    converted: list = dataclasses.field(default_factory=list)  # (source, target)
    cut: list = dataclasses.field(default_factory=list)        # (source, target): at the budget
    empty: list = dataclasses.field(default_factory=list)      # (source, reason): no text at all
    failed: list = dataclasses.field(default_factory=list)     # (source, reason)
    skipped: list = dataclasses.field(default_factory=list)    # (source, reason)

    def __str__(self):
        cut = f"{len(self.cut)} cut at the budget, " if self.cut else ""
        return (f"{len(self.converted)} converted, {cut}{len(self.empty)} empty, "
                f"{len(self.failed)} failed, {len(self.skipped)} skipped")


@dataclasses.dataclass(frozen=True)
class _Job:
    """The files that would be converted into one target, in order: the first Lotus file among
    them that a filter reads takes the target, the others are refused."""

    sources: tuple  # of (path, named): named by the caller, or found in a folder
    target: str
    replace: bool   # an existing target may be replaced
    existed: bool   # the target was there when the run was planned


def convert(paths_or_folders, output, *, format="text", client=None, overwrite=False,
            **options):
    """Converts files, and the files of folders, into the output folder, as sheetmill-cli
    convert -f <format> does.

    format "text" writes the text export (Book.txt); its options are those of sheetmill.text
    (page, encoding, language, separator, headings, compact, quoted) and budget (bytes at most
    per file). "csv" and "tsv" write one file per sheet with cells (Book.csv for one sheet,
    Book.<sheet name>.csv otherwise), with values="shown" (the displayed texts) or "stored",
    and lf=True for LF line ends instead of CRLF; "json" writes one document per file and
    "jsonl" one line per cell. These take page and language too.

    Every file is written under a temporary name in the output folder and takes its own name
    only when complete, and the sheet files of a book only when all of them are, so a failed,
    stopped or retried conversion never leaves a partial file. A folder's files that are not
    Lotus files are passed over; a named file always gets a line in the summary. An existing
    target is skipped unless overwrite=True. Runs on Dask's local scheduler in this process, or
    on the distributed.Client given.
    """
    settings = _settings(format, options)
    os.makedirs(output, exist_ok=True)
    summary = Summary()
    extension = ".txt" if format == "text" else "." + format
    jobs = _plan(_listed(paths_or_folders, summary), pathlib.Path(output), overwrite, extension)
    run = uuid.uuid4().hex[:12]
    try:
        outcomes = _run(jobs, client, _convert_batch, run, settings)
    finally:
        _remove_temporaries(output, run)
    for kind, source, detail in outcomes:
        getattr(summary, kind).append((source, detail))
    return summary


@dataclasses.dataclass(frozen=True)
class _Settings:
    format: str
    page: object
    options: dict  # the text export's options, or the cell writer's


def _settings(format, options):
    """The conversion's settings; bad ones are refused before any work starts."""
    page = options.pop("page", None)
    if page is not None and page < 1:
        raise ValueError(f"sheets are counted from 1, not {page}")
    if format == "text":
        extraction.text_options(**options)
        return _Settings(format, page, options)
    if format not in cell_formats.CELL_FORMATS:
        raise ValueError(f"format must be 'text' or one of {', '.join(cell_formats.CELL_FORMATS)}"
                         f", not {format!r}")
    allowed = {"language"} | ({"values", "lf"} if format in ("csv", "tsv") else set())
    unknown = sorted(set(options) - allowed)
    if unknown:
        raise TypeError(f"format {format!r} takes no option {', '.join(unknown)}")
    if options.get("values", "shown") not in ("shown", "stored"):
        raise ValueError(f"values must be 'shown' or 'stored', not {options['values']!r}")
    return _Settings(format, page, options)


def _listed(paths_or_folders, summary):
    """(path, named) of every file to look at, in order; missing paths go into the summary."""
    if isinstance(paths_or_folders, (str, os.PathLike)):
        paths_or_folders = [paths_or_folders]
    listed = []
    for given in paths_or_folders:
        path = pathlib.Path(given)
        if path.is_dir():
            listed.extend((file, False) for file in _folder_files(path))
        elif path.exists():
            listed.append((path, True))
        else:
            summary.failed.append((str(path), "no such file or folder"))
    return listed


def _folder_files(folder):
    return sorted(entry for entry in folder.iterdir() if entry.is_file())


def _plan(listed, output, overwrite, extension):
    """One job per target; the files of a job are told apart on the worker, which reads them."""
    by_target = {}
    for path, named in listed:
        target = output / (path.stem + extension)
        key = os.path.normcase(os.path.abspath(target))
        by_target.setdefault(key, (target, []))[1].append((str(path), named))
    return [_Job(tuple(sources), str(target), overwrite, target.exists())
            for target, sources in by_target.values()]


def _run(items, client, work, run, *arguments):
    """work(batch, run, *arguments) over the items in batches, as a Dask bag; the outcomes in
    the items' order."""
    import dask.bag

    if not items:
        return []
    # The run's own name keys the tasks: Dask would otherwise hash every item to name them,
    # which costs as much as planning the run.
    name = f"sheetmill-convert-{run}"
    batches = range(0, len(items), FILES_PER_TASK)
    graph = {(name, number): (work, items[start:start + FILES_PER_TASK], run, *arguments)
             for number, start in enumerate(batches)}
    done = dask.bag.Bag(graph, name, len(graph))
    if client is None:
        return done.compute(scheduler="threads")
    return client.compute(done, sync=True)


def _convert_batch(jobs, run, settings):
    outcomes = []
    for job in jobs:
        outcomes.extend(_convert_job(job, run, settings))
    return outcomes


def _convert_job(job, run, settings):
    """(summary list, source, detail) for each file of the job; a folder's files that are not
    Lotus files get none."""
    taken_by = None
    for source, named in job.sources:
        refusal = _refusal(source, named)
        if refusal:
            yield refusal
        elif refusal is None and taken_by:
            yield ("failed", source, f"{taken_by} is converted into {job.target} already")
        elif refusal is None:
            taken_by = source
            yield _convert_one(source, job, run, settings)


def _refusal(source, named):
    """Why a file is not converted: an outcome, False for a folder's file that is not Lotus at
    all, None for a Lotus file a filter reads."""
    try:
        found = extraction.detect(source)
    except SheetmillError as error:
        lotus_name = pathlib.Path(source).suffix.lower() in LOTUS_EXTENSIONS
        if error.status == CANT_DETECT_FILE and not named and not lotus_name:
            return False
        return ("failed", source, error.status_name)
    if not found.readable:
        return ("failed", source, f"{found.name}: a Lotus format no filter of the suite reads")
    return None


def _convert_one(source, job, run, settings):
    if job.existed and not job.replace:
        return ("skipped", source, f"{job.target} exists")
    if _same_file(source, job.target):
        return ("failed", source, "the target would replace the source")
    if settings.format == "text":
        return _write_and_publish(source, job, run, settings.page, settings.options)
    return _write_cells_and_publish(source, job, run, settings)


def _same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


_temporary_numbers = itertools.count()


def _write_and_publish(source, job, run, page, options):
    target = pathlib.Path(job.target)
    number = next(_temporary_numbers)
    temporary = target.with_name(f".{target.name}.{run}-{os.getpid()}-{number}.part")
    try:
        status, write_error = extraction.write_text(source, temporary,
                                                    extraction.text_options(**options), page)
        unfit = _unfit_to_publish(status, write_error, temporary, source, target)
        if unfit:
            return unfit
        kind, source, detail = _publish(temporary, target, source, job.replace)
        cut = kind == "converted" and status == OUTPUT_BUDGET_REACHED
        return ("cut" if cut else kind, source, detail)
    finally:
        _remove_quietly(temporary)


def _write_cells_and_publish(source, job, run, settings):
    """Writes the cell format's files under temporary names, then publishes all of them."""
    target = pathlib.Path(job.target)
    temporaries = []

    def temporary_for(final):
        number = next(_temporary_numbers)
        temporaries.append(final.with_name(f".{final.name}.{run}-{os.getpid()}-{number}.part"))
        return temporaries[-1]

    try:
        written = _write_cells(source, target, temporary_for, settings)
        filled = [(temporary, final) for temporary, final in written if not _is_empty(temporary)]
        if not filled:
            return ("empty", source, status_name(NO_TEXT_FOUND))
        return _publish_all(filled, source, target, job.replace)
    except SheetmillError as error:
        return ("failed", source, error.status_name)
    except OSError as error:
        return ("failed", source, f"{target} could not be written: {error.strerror}")
    finally:
        for temporary in temporaries:
            _remove_quietly(temporary)


def _write_cells(source, target, temporary_for, settings):
    options, page, kind = settings.options, settings.page, settings.format
    language = options.get("language", "English")
    if kind in ("csv", "tsv"):
        return cell_formats.write_csv_book(
            source, target, temporary_for, separator="\t" if kind == "tsv" else ",",
            line_end="\n" if options.get("lf") else "\r\n",
            values=options.get("values", "shown"), page=page, language=language)
    if kind == "jsonl":
        return cell_formats.write_json_lines(source, target, temporary_for, page=page,
                                             language=language)
    return cell_formats.write_json_document(source, target, temporary_for,
                                            extraction.detect(source).name, page=page,
                                            language=language)


def _publish_all(written, source, target, replace):
    """Publishes every file of a book, or none when one of their names is taken and may not be
    replaced; a book whose publication fails half-way takes back what it published."""
    if not replace:
        for temporary, final in written:
            # A task run again after its worker was lost finds the files its first run published.
            if os.path.lexists(final) and not _same_content(temporary, final):
                return ("skipped", source, f"{final} exists")
    published = []
    for temporary, final in written:
        kind, _, detail = _publish(temporary, final, source, replace)
        if kind != "converted":
            if not replace:
                for done in published:
                    _remove_quietly(done)
            return (kind, source, detail)
        published.append(final)
    shown = target if len(written) == 1 else target.with_name(f"{target.stem}.*{target.suffix}")
    return ("converted", source, str(shown))


def _unfit_to_publish(status, write_error, temporary, source, target):
    """The outcome of a text that must not take its name (failed or empty), else None."""
    if write_error:
        return ("failed", source, f"{target} could not be written: {os.strerror(write_error)}")
    written = status in (0, OUTPUT_BUDGET_REACHED)  # a text cut at the budget is kept
    if status == NO_TEXT_FOUND or (written and _is_empty(temporary)):
        return ("empty", source, status_name(NO_TEXT_FOUND))
    if not written:
        return ("failed", source, status_name(status))
    return None


def _is_empty(path):
    try:
        return os.path.getsize(path) == 0
    except OSError:
        return True


def _publish(temporary, target, source, replace):
    """Gives the complete file its name; an existing target is replaced only when allowed."""
    try:
        if replace:
            os.replace(temporary, target)
        else:
            os.link(temporary, target)  # refuses an existing name, unlike a rename
        return ("converted", source, str(target))
    except FileExistsError:
        # A task run again after its worker was lost may find the file its first run published.
        if _same_content(temporary, target):
            return ("converted", source, str(target))
        return ("failed", source, f"{target} appeared meanwhile; it was left as it is")
    except OSError as error:
        return ("failed", source, f"{target} could not be written: {error.strerror}")


def _same_content(a, b):
    with open(a, "rb") as first, open(b, "rb") as second:
        while True:
            block, other = first.read(1 << 16), second.read(1 << 16)
            if block != other:
                return False
            if not block:
                return True


def _remove_quietly(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def _remove_temporaries(output, run):
    """Removes what tasks of this run left behind on workers that were lost."""
    for leftover in pathlib.Path(output).glob(f".*.{run}-*.part"):
        _remove_quietly(leftover)


def read_cells(paths, *, language="English"):
    """A Dask DataFrame of the cells of many files, one partition a file, with the columns
    file, sheet, address, row, column, kind, stored, exact and shown (see sheetmill.Cell).

    Folders give their files with Lotus names. A file that cannot be read fails the
    computation, naming it: a table with a file silently missing would mislead.
    """
    import dask.dataframe
    import pandas

    files = [str(path) for path in _files_for_cells(paths)]
    meta = pandas.DataFrame({name: pandas.Series(dtype=_dtype(name)) for name in CELL_COLUMNS})
    return dask.dataframe.from_map(_cells_frame, files, language=language, meta=meta)


def _files_for_cells(paths):
    summary = Summary()
    listed = [path for path, named in _listed(paths, summary)
              if named or path.suffix.lower() in LOTUS_EXTENSIONS]
    if summary.failed:
        raise FileNotFoundError(summary.failed[0][0])
    return listed


def _dtype(column):
    return "int64" if column in ("row", "column") else "object"


def _cells_frame(path, language):
    import pandas

    rows = [(path, c.sheet_name, c.address, c.row, c.column, c.kind, c.value, c.exact, c.shown)
            for c in cells(path, language=language) if c.event == "cell"]
    frame = pandas.DataFrame(rows, columns=list(CELL_COLUMNS))
    return frame.astype({name: _dtype(name) for name in CELL_COLUMNS})
