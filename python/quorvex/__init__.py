"""Quorvex from Python: the oxygen fugacity of silicate melts, pandas in and out.

A frame of melts has a row per melt: ``title``, ``P_kbar``, ``T_C`` and the
twelve oxides in wt % as analysed (``SiO2_wtpct`` ... ``H2O_wtpct``); it may
have ``P2O5_wtpct`` and ``NiO_wtpct``, which the thermodynamic model leaves out
(the empirical models use P2O5), and ``logfO2_measured``, a log fO2 measured
with the melt in an experiment. ``read`` adds the melt's own ``Fe3_FeTot`` and
its total iron as FeO, ``FeOT_wtpct``, which the other routines do not read. Results carry the columns of the
spreadsheet export, computed by the same core, bit for bit.
"""
import os
import warnings

import numpy as np
import pandas as pd

from . import _core

__version__ = _core.__version__
OXIDES = list(_core.oxides)
WT_COLUMNS = [f"{oxide}_wtpct" for oxide in OXIDES]
MINOR_COLUMNS = [f"{oxide}_wtpct" for oxide in _core.minoroxides]
TABLE_RATIOS = list(_core.tableratios)

__all__ = ["read", "compute", "solve", "curve", "report", "residuals", "InputWarning", "OXIDES", "WT_COLUMNS", "TABLE_RATIOS"]


class InputWarning(UserWarning):
    """Input that reads without error but is probably not what was meant."""


def read(path):
    """The melts of a composition file, or of a spreadsheet (.csv, .tsv, .xlsx;
    its first sheet, with pressure, temperature and any total iron's ratio in
    columns), one row each, with the oxides as read (before normalising to
    100 wt %). Warns of doubtful input with InputWarning, of a spreadsheet's
    header mapping first; raises OSError for a file that cannot be opened,
    ValueError for input that does not fit the layout or a spreadsheet with rows
    that cannot be read, with the batch command's messages."""
    data = _core.read(os.fsencode(path))
    columns = {"title": data["title"], "P_kbar": data["P_kbar"], "T_C": data["T_C"]}
    columns.update({name: data["wt"][:, i] for i, name in enumerate(WT_COLUMNS)})
    # What the file gives beside the twelve oxides; a composition file gives none of it.
    columns.update({name: data["minor"][:, i] for i, name in enumerate(MINOR_COLUMNS) if data["minor"][:, i].any()})
    if not np.isnan(data["logfO2_measured"]).all():
        columns["logfO2_measured"] = data["logfO2_measured"]
    columns.update(Fe3_FeTot=data["Fe3_FeTot"], FeOT_wtpct=data["FeOT_wtpct"])
    for line, title, message in data["warnings"]:
        where = f'{os.fsdecode(path)}, line {line}' + (f' ("{title}")' if title else "")
        warnings.warn(f"{where}: {message}", InputWarning, stacklevel=2)
    return pd.DataFrame(columns)


def compute(melts, ratios=None, *, jobs=None):
    """One row per melt and Fe3+/FeTot ratio: the melt's own ratio first, then
    each of `ratios` (the report's eleven table ratios when not given). The
    columns are the spreadsheet export's: the empirical models' (their mole
    fractions of the anhydrous melt), on the own row a measured
    ``logfO2_measured`` with each model's ``residual_V2018`` ... against it,
    and ``diagnostics`` last (the melt's signs
    that the model is out of its depth, "; " between them, empty for none); the
    index repeats the melt's label.
    `jobs` threads compute (every core when None)."""
    given = None if ratios is None else _ratios(ratios)
    columns = _melts(melts)
    names, numbers, diagnostics = _core.compute(*columns, given, _jobs(jobs))
    titles = columns[0]
    permelt = 1 + len(TABLE_RATIOS if given is None else given)
    rows = np.repeat(np.arange(len(titles)), permelt)
    kinds = np.array(["own"] + ["table"] * (permelt - 1), dtype=object)
    text = {"title": _objects(titles)[rows], "row": np.tile(kinds, len(titles)),
            "target": np.full(len(rows), "", dtype=object), "diagnostics": _objects(diagnostics)[rows]}
    return _frame(names, numbers, text, melts.index[rows])


def solve(melts, target, *, jobs=None):
    """Every Fe3+/FeTot ratio at which each melt meets `target`: "qfm+0.5",
    "nno-1", "cco+0", "logfo2=-8.2" or a named buffer such as "iw-2". A row
    per melt and root (a melt outside the model's range may meet a target
    more than once), with the export's columns (the target named in
    ``target``, the iron split at the ratio in FeO_wtpct and Fe2O3_wtpct) and
    a message; a melt the target is out of reach for has one row with no
    numbers but its P and T, and the message saying the range it spans."""
    columns = _melts(melts)
    titles = columns[0]
    result = _core.solve(*columns, str(target), _jobs(jobs))
    rows = result["melt"]
    text = {
        "title": _objects(titles)[rows],
        "row": np.full(len(rows), "target", dtype=object),
        "target": np.full(len(rows), result["target"], dtype=object),
        "message": _objects(result["message"]),
        "diagnostics": _objects(result["diagnostics"]),
    }
    return _frame(result["names"], result["numbers"], text, melts.index[rows])


def curve(melt, ratios):
    """log fO2 of one melt (a row of a frame of melts) at each of `ratios`."""
    frame = melt.to_frame().T if isinstance(melt, pd.Series) else melt
    if len(frame) != 1:
        raise ValueError(f"a curve is of one melt, not {len(frame)}")
    at = _ratios(ratios)
    logfo2 = _core.curve(*_melts(frame), at)
    return pd.DataFrame({"Fe3_FeTot": at, "logfO2": logfo2})


def residuals(melts, *, jobs=None):
    """Each model against the log fO2 measured with each melt (its
    ``logfO2_measured``): the thermodynamic model's (V2018) and each empirical
    model's log fO2 at the melt's own Fe3+/FeTot minus the measured one, a
    column per model and a row per melt (NaN where nothing was measured). The
    frame's ``attrs["summary"]`` holds per model the mean, sd (n - 1), RMSE and
    count of the residuals, as the batch command prints them."""
    if "logfO2_measured" not in melts.columns:
        raise ValueError("no column logfO2_measured: residuals need a log fO2 measured with each melt")
    result = _core.residuals(*_melts(melts), _jobs(jobs))
    frame = pd.DataFrame(result["residuals"], columns=result["names"], index=melts.index)
    frame.insert(0, "logfO2_measured", _numbers(melts, "logfO2_measured", None))
    frame.attrs["summary"] = pd.DataFrame(result["summary"], index=result["names"])[["mean", "sd", "rmse", "n"]]
    return frame


def report(melts, path, *, jobs=None):
    """Writes the fixed-layout report of the melts to `path`, replacing any
    file of that name: the batch command's bytes for the same melts."""
    _core.report(*_melts(melts), os.fsencode(path), _jobs(jobs))


def _melts(frame):
    """Titles, pressures, temperatures, the twelve oxides, P2O5 and NiO, and
    the measured log fO2 of a frame of melts. As in a composition file, an
    oxide missing, not above 0 or no number counts as 0."""
    for name in ("P_kbar", "T_C"):
        if name not in frame.columns:
            raise ValueError(f"no column {name}: a frame of melts has P_kbar, T_C and the oxides in wt % "
                             f"({WT_COLUMNS[0]} ...)")
    P = _numbers(frame, "P_kbar", "pressure")
    T = _numbers(frame, "T_C", "temperature")
    wt = np.zeros((len(frame), len(OXIDES)))
    for i, (oxide, name) in enumerate(zip(OXIDES, WT_COLUMNS)):
        if name in frame.columns:
            values = _numbers(frame, name, None)
            wt[:, i] = np.where(values > 0, values, 0.0)
        elif oxide in frame.columns:
            warnings.warn(f'column "{oxide}" matches no oxide and is taken as absent; did you mean {name}? '
                          "Values are wt %", InputWarning, stacklevel=3)
    minor = np.zeros((len(frame), len(MINOR_COLUMNS)))
    for i, name in enumerate(MINOR_COLUMNS):
        if name in frame.columns:
            values = _numbers(frame, name, None)
            minor[:, i] = np.where(values > 0, values, 0.0)
    measured = (_numbers(frame, "logfO2_measured", None) if "logfO2_measured" in frame.columns
                else np.full(len(frame), np.nan))
    if "title" in frame.columns:
        titles = frame["title"].where(frame["title"].notna(), "").tolist()
    else:
        titles = [""] * len(frame)
    return titles, P, T, wt, minor, measured


def _numbers(frame, name, what):
    """A column as doubles. Pressure and temperature must be finite numbers,
    as the composition file's strict decimals are; an oxide may be missing (NaN)."""
    column = frame[name]
    values = pd.to_numeric(column, errors="coerce").to_numpy(dtype=float)
    if what:
        good = np.isfinite(values)
    else:
        good = ~np.isnan(values) | column.isna().to_numpy()
    if not good.all():
        i = int(np.argmin(good))
        where = f"row {frame.index[i]!r}" + ("" if what else f", {name}")
        raise ValueError(f'{what or "real number"} expected, got "{column.iloc[i]}"\n({where})')
    return values


def _ratios(ratios):
    return np.asarray(ratios, dtype=float).ravel()


def _jobs(jobs):
    if jobs is None:
        return 0
    if int(jobs) < 1:
        raise ValueError(f"jobs is {jobs}: at least 1 thread computes")
    return int(jobs)


def _objects(values):
    array = np.empty(len(values), dtype=object)
    array[:] = values
    return array


def _frame(names, numbers, text, index):
    return pd.DataFrame({name: text[name] if name in text else numbers[name] for name in names}, index=index)
