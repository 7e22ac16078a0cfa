"""The cells of a file as pandas DataFrames, one per sheet (pandas is imported only here)."""

from .cell_export import cells, column_letters

VALUE_CHOICES = ("shown", "stored")


def to_pandas(path, *, values="shown", language="English"):
    """A dict of sheet name to DataFrame, laid out as the sheet: rows numbered from 1 as the
    index, column letters as the columns, empty cells as None.

    values="shown" gives each cell's displayed text, values="stored" its stored value (a float,
    or a str for text).
    """
    import pandas

    if values not in VALUE_CHOICES:
        raise ValueError(f"values must be one of {VALUE_CHOICES}, not {values!r}")
    sheets = {}  # sheet name -> {(row, column): value}, in the order the sheets come
    for cell in cells(path, language=language):
        if cell.event == "sheet":
            sheets.setdefault(cell.sheet_name, {})
        elif cell.event == "cell":
            grid = sheets.setdefault(cell.sheet_name, {})
            grid[(cell.row, cell.column)] = cell.shown if values == "shown" else cell.value
    return {name: _frame(pandas, grid) for name, grid in sheets.items()}


def _frame(pandas, grid):
    if not grid:
        return pandas.DataFrame()
    rows = max(row for row, _ in grid) + 1
    columns = max(column for _, column in grid) + 1
    table = [[None] * columns for _ in range(rows)]
    for (row, column), value in grid.items():
        table[row][column] = value
    return pandas.DataFrame(
        table,
        index=pandas.RangeIndex(1, rows + 1),
        columns=[column_letters(column) for column in range(columns)],
        dtype=object,
    )
