"""Quorvex from Python: the oxygen fugacity of silicate melts, pandas in and out.

A frame of melts has a row per melt: ``title``, ``P_kbar``, ``T_C`` and the
twelve oxides in wt % as analysed (``SiO2_wtpct`` ... ``H2O_wtpct``); it may
have ``P2O5_wtpct`` and ``NiO_wtpct``, which the thermodynamic model leaves out
(the empirical models use P2O5), and ``logfO2_measured``, a log fO2 measured
with the melt in an experiment. ``read`` adds the melt's own ``Fe3_FeTot`` and
its total iron as FeO as entered, ``FeOT_wtpct``, which the other routines do
not read. Results carry the columns of the spreadsheet export, under the same
names, computed by the same core, bit for bit. The examples use this melt:

>>> import pandas as pd, quorvex
>>> melts = pd.DataFrame({"title": ["basalt"], "P_kbar": [5.0], "T_C": [1200.0],
...     "SiO2_wtpct": [50.2], "TiO2_wtpct": [1.6], "Al2O3_wtpct": [14.9], "Fe2O3_wtpct": [1.5],
...     "FeO_wtpct": [8.5], "MnO_wtpct": [0.16], "MgO_wtpct": [7.7], "CaO_wtpct": [11.4],
...     "Na2O_wtpct": [2.7], "K2O_wtpct": [0.3], "H2O_wtpct": [0.5]})
>>> own = quorvex.compute(melts).iloc[0]
>>> own["row"], round(own["Fe3_FeTot"], 4), round(own["logfO2"], 3), round(own["dQFM"], 3)
('own', 0.137, -7.781, 0.303)
"""
import logging as _logging
import os as _os
import warnings as _warnings

import numpy as _np
import pandas as _pd

from . import _core

__version__ = _core.__version__
OXIDES = list(_core.oxides)
WT_COLUMNS = [f"{oxide}_wtpct" for oxide in OXIDES]
MINOR_COLUMNS = [f"{oxide}_wtpct" for oxide in _core.minoroxides]
TABLE_RATIOS = list(_core.tableratios)
# Quantities a melt may give its own uncertainty of, as <name>_sd (absolute)
# or <name>_rsd (per cent), as a spreadsheet's columns give them.
DEVIATED = list(_core.deviationcolumns)

_log = _logging.getLogger("quorvex")

__all__ = ["read", "compute", "solve", "curve", "montecarlo", "report", "residuals", "InputWarning", "ModelWarning",
           "OXIDES", "WT_COLUMNS", "MINOR_COLUMNS", "TABLE_RATIOS", "DEVIATED", "__version__"]


class InputWarning(UserWarning):
    """Input that reads without error but is probably not what was meant."""


class ModelWarning(UserWarning):
    """A melt the model is out of its depth for: one warning per melt, with
    the signs its ``diagnostics`` column holds."""


def read(path, *, fe3=None, pressure=None, temperature=None, sheet=None):
    """The melts of a composition file, or of a spreadsheet (.csv, .tsv, .xlsx),
    one row each, with the oxides as read (before normalising to 100 wt %).
    For a spreadsheet, as the batch command's options of the same names:
    `sheet` the worksheet of a workbook (the first when None), `pressure`
    (kbar), `temperature` (°C) and `fe3` (Fe3+/FeTot dividing total iron) for
    the rows that give none. Warns of doubtful input with InputWarning. What a
    spreadsheet's header was taken to mean, and how its rows give their iron,
    is no warning: it is the frame's ``attrs["mapping"]`` (empty for a
    composition file), and is logged at level INFO on the "quorvex" logger.
    Raises OSError for a file that cannot be opened, ValueError for input that does not fit the layout or a
    spreadsheet with rows that cannot be read, with the batch command's
    messages.

    >>> import pathlib, tempfile, warnings
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "glass.csv"
    >>> _ = path.write_text("Sample,SiO2,Al2O3,FeOT,MgO,CaO\\nG1,50.1,15.2,9.8,7.5,11.3\\n")
    >>> with warnings.catch_warnings():
    ...     warnings.simplefilter("ignore", quorvex.InputWarning)
    ...     glass = quorvex.read(path, fe3=0.15, pressure=2, temperature=1150)
    >>> glass[["title", "P_kbar", "T_C", "FeOT_wtpct"]].round(6).values.tolist()
    [['G1', 2.0, 1150.0, 9.8]]
    """
    data = _core.read(_os.fsencode(path), None if fe3 is None else float(fe3),
                      None if pressure is None else float(pressure),
                      None if temperature is None else float(temperature), "" if sheet is None else str(sheet))
    columns = {"title": data["title"], "P_kbar": data["P_kbar"], "T_C": data["T_C"]}
    columns.update({name: data["wt"][:, i] for i, name in enumerate(WT_COLUMNS)})
    # What the file gives beside the twelve oxides; a composition file gives none of it.
    columns.update({name: data["minor"][:, i] for i, name in enumerate(MINOR_COLUMNS) if data["minor"][:, i].any()})
    if not _np.isnan(data["logfO2_measured"]).all():
        columns["logfO2_measured"] = data["logfO2_measured"]
    columns.update(Fe3_FeTot=data["Fe3_FeTot"], FeOT_wtpct=data["FeOT_wtpct"])
    for suffix in ("sd", "rsd"):
        columns.update((f"{name}_{suffix}", data[suffix][:, k]) for k, name in enumerate(DEVIATED)
                       if not _np.isnan(data[suffix][:, k]).all())
    for line, title, message in data["warnings"]:
        where = f'{_os.fsdecode(path)}, line {line}' + (f' ("{title}")' if title else "")
        _warnings.warn(f"{where}: {message}", InputWarning, stacklevel=2)
    frame = _pd.DataFrame(columns)
    frame.attrs["mapping"] = data["mapping"]
    if data["mapping"]:
        _log.info("%s: %s", _os.fsdecode(path), data["mapping"])
    return frame


def compute(melts, ratios=None, *, jobs=None):
    """One row per melt and Fe3+/FeTot ratio: the melt's own ratio first, then
    each of `ratios` (0 to 1; the report's eleven table ratios when not given).
    The columns are the spreadsheet export's: the melt normalised to 100 wt %
    with its iron split at the row's ratio, the empirical models' log fO2, on
    the own row a measured ``logfO2_measured`` with each model's
    ``residual_V2018`` ... against it, and ``diagnostics`` last (the melt's
    signs that the model is out of its depth, "; " between them, empty for
    none), which also come as a ModelWarning per melt; the index repeats the
    melt's label. `jobs` threads compute (every core when None).

    >>> quorvex.compute(melts, [0.1, 0.3])[["row", "Fe3_FeTot", "logfO2"]].round(3).values.tolist()
    [['own', 0.137, -7.781], ['table', 0.1, -8.405], ['table', 0.3, -6.041]]
    """
    given = None if ratios is None else _ratios(ratios)
    columns = _melts(melts)
    names, numbers, diagnostics = _core.compute(columns, given, _jobs(jobs))
    _warn(columns[0], diagnostics)
    titles = columns[0]
    permelt = 1 + len(TABLE_RATIOS if given is None else given)
    rows = _np.repeat(_np.arange(len(titles)), permelt)
    kinds = _np.array(["own"] + ["table"] * (permelt - 1), dtype=object)
    text = {"title": _objects(titles)[rows], "row": _np.tile(kinds, len(titles)),
            "target": _np.full(len(rows), "", dtype=object), "diagnostics": _objects(diagnostics)[rows]}
    return _frame(names, numbers, text, melts.index[rows])


def solve(melts, target, *, jobs=None):
    """Every Fe3+/FeTot ratio at which each melt meets `target`: "qfm+0.5",
    "nno-1", "cco+0", "logfo2=-8.2" or a named buffer such as "iw-2". A row
    per melt and root (a melt outside the model's range may meet a target
    more than once), with the export's columns (the target named in
    ``target``, the iron split at the ratio in FeO_wtpct and Fe2O3_wtpct) and
    a message; a melt the target is out of reach for has one row with no
    numbers but its P and T, and the message saying the range it spans. A
    melt the model is out of its depth for warns with a ModelWarning.

    >>> quorvex.solve(melts, "qfm+0.5")[["target", "dQFM"]].round(6).values.tolist()
    [['QFM+0.5', 0.5]]
    """
    columns = _melts(melts)
    titles = columns[0]
    result = _core.solve(columns, str(target), _jobs(jobs))
    rows = result["melt"]
    first = _np.unique(rows, return_index=True)[1]
    _warn([titles[i] for i in rows[first]], [result["diagnostics"][i] for i in first])
    text = {
        "title": _objects(titles)[rows],
        "row": _np.full(len(rows), "target", dtype=object),
        "target": _np.full(len(rows), result["target"], dtype=object),
        "message": _objects(result["message"]),
        "diagnostics": _objects(result["diagnostics"]),
    }
    return _frame(result["names"], result["numbers"], text, melts.index[rows])


def curve(melt, ratios):
    """log fO2 of one melt (a row of a frame of melts) at each of `ratios`
    (0 to 1): a Series named logfO2 indexed by the ratios, which
    ``ax.plot(curve(...))`` draws against them.

    >>> quorvex.curve(melts.iloc[0], [0.1, 0.2]).round(3)
    Fe3_FeTot
    0.1   -8.405
    0.2   -6.986
    Name: logfO2, dtype: float64
    """
    frame = melt.to_frame().T if isinstance(melt, _pd.Series) else melt
    if len(frame) != 1:
        raise ValueError(f"a curve is of one melt, not {len(frame)}")
    at = _ratios(ratios)
    logfo2 = _core.curve(_melts(frame), at)
    return _pd.Series(logfo2, index=_pd.Index(at, name="Fe3_FeTot"), name="logfO2")


def montecarlo(melts, n, *, seed=0, sd_oxides="2%", sd_fe3=0.02, sd_p="10%", sd_t=10, model_sd="whole",
               target=None, jobs=None, draws=False, first=1):
    """Each melt drawn `n` times within its uncertainties, and each model's
    log fO2 within that model's own error, as the batch command's --mc with
    --seed, --sd-oxides, --sd-fe3, --sd-p, --sd-t, --model-sd and --target:
    an uncertainty is a number in the quantity's unit (wt %, Fe3+/FeTot,
    kbar, °C) or a per cent of it as "10%"; a melt's own, in columns such as
    ``SiO2_wtpct_sd``, ``FeOT_wtpct_rsd`` (per cent), ``Fe3_FeTot_sd``,
    ``P_kbar_sd`` or ``T_C_sd`` (the names in ``DEVIATED`` with _sd or _rsd;
    ``read`` gives a spreadsheet's), comes first. `model_sd` is "whole" (the
    validation's sd over every experiment), "in-range", "none", model=sd pairs
    such as "thermo=0.5,kc1991=0.4", or a dict such as ``{"thermo": 0.5}``
    (models thermo, kc1991, b2018, on2018; those not named keep the whole
    set's). The same seed gives the batch command's numbers to the bit, melt k
    of the frame being its record `first` + k (dask.montecarlo numbers each
    partition's melts on). A row per melt: the nominal ``logfO2``, ``dQFM``,
    ``dNNO``, ``dCCO``, ``O_value``, ``logfO2_KC1991``, ``logfO2_B2018``,
    ``logfO2_ON2018`` and, with a target, ``Fe3_FeTot_target`` and
    ``Fe3_FeTot_KC1991`` ...; then the export's spread columns, each
    statistic from the inputs alone and beside it with the models' error
    (``logfO2_mean``, ``logfO2_mean_total``, ``logfO2_sd``,
    ``logfO2_sd_total``, ..., ``logfO2_p84_total``, ... of each), ``draws``,
    ``clipped_fraction`` (the share of draws in which an oxide, P or the
    ratio was clipped) and ``diagnostics``. With ``draws=True``, the draws
    themselves instead, a row per melt and draw (long form, the index
    repeating the melt's label): ``draw``, the drawn ``P_kbar``, ``T_C`` and
    ``Fe3_FeTot``, each quantity from the inputs alone and as
    ``<quantity>_total`` with the models' error, and ``clipped``.

    >>> spread = quorvex.montecarlo(melts, 200, seed=1)
    >>> bool(spread.loc[0, "logfO2_p16"] < spread.loc[0, "logfO2"] < spread.loc[0, "logfO2_p84"])
    True
    >>> bool(spread.loc[0, "logfO2_sd_total"] > spread.loc[0, "logfO2_sd"])
    True
    >>> quorvex.montecarlo(melts, 200, seed=1, draws=True).shape
    (200, 22)
    """
    if int(n) < 1:
        raise ValueError(f"n is {n}: at least 1 draw")
    if int(seed) < 0:
        raise ValueError(f"seed is {seed}: a seed is a whole number from 0")
    columns = _melts(melts)
    titles = columns[0]
    result = _core.montecarlo(columns, *_deviations(melts), int(first), int(n), int(seed), str(sd_oxides),
                              str(sd_fe3), str(sd_p), str(sd_t), _modelsd(model_sd),
                              None if target is None else str(target), bool(draws), _jobs(jobs))
    _warn(titles, result["diagnostics"])
    if draws:
        rows = _np.repeat(_np.arange(len(titles)), int(n))
        columns = {"title": _objects(titles)[rows], **result["draws"]}
        columns["draw"] = columns["draw"].astype(_np.int64)
        columns["clipped"] = columns["clipped"].astype(bool)
        return _pd.DataFrame(columns, index=melts.index[rows])
    columns = {"title": _objects(titles)}
    columns.update((name, result["numbers"][name]) for name in result["names"])
    columns["draws"] = columns["draws"].astype(_np.int64)
    columns["diagnostics"] = _objects(result["diagnostics"])
    return _pd.DataFrame(columns, index=melts.index)


def _modelsd(model_sd):
    """model_sd as the batch command's --model-sd reads it: a dict becomes model=sd pairs."""
    if isinstance(model_sd, dict):
        return ",".join(f"{name}={float(sd)!r}" for name, sd in model_sd.items()) or "whole"
    return str(model_sd)


def residuals(melts, *, jobs=None):
    """Each model against the log fO2 measured with each melt (its
    ``logfO2_measured``): the thermodynamic model's (V2018) and each empirical
    model's log fO2 at the melt's own Fe3+/FeTot minus the measured one, a
    column per model and a row per melt (NaN where nothing was measured). The
    frame's ``attrs["summary"]`` holds per model the mean, sd (n - 1), RMSE and
    count of the residuals, as the batch command prints them.

    >>> quorvex.residuals(melts.assign(logfO2_measured=-8.0)).columns[:2].tolist()
    ['logfO2_measured', 'V2018']
    """
    if "logfO2_measured" not in melts.columns:
        raise ValueError("no column logfO2_measured: residuals need a log fO2 measured with each melt")
    result = _core.residuals(_melts(melts), _jobs(jobs))
    frame = _pd.DataFrame(result["residuals"], columns=result["names"], index=melts.index)
    frame.insert(0, "logfO2_measured", _numbers(melts, "logfO2_measured", None))
    frame.attrs["summary"] = _pd.DataFrame(result["summary"], index=result["names"])[["mean", "sd", "rmse", "n"]]
    return frame


def report(melts, path, *, jobs=None):
    """Writes the fixed-layout report of the melts to `path`, replacing any
    file of that name: the batch command's bytes for the same melts.

    >>> import pathlib, tempfile
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "basalt_o.txt"
    >>> quorvex.report(melts, path)
    >>> "basalt" in path.read_text(encoding="utf-8")
    True
    """
    _core.report(_melts(melts), _os.fsencode(path), _jobs(jobs))


def _melts(frame):
    """A frame of melts as the core takes it, one tuple: titles, pressures,
    temperatures, the twelve oxides, P2O5 and NiO, and the measured log fO2.
    As in a composition file, an oxide missing, not above 0 or no number
    counts as 0."""
    repeated = frame.columns[frame.columns.duplicated()].unique().tolist()
    if repeated:
        raise ValueError(f"columns named more than once: {', '.join(map(str, repeated))}; "
                         "each quantity has one column")
    for name in ("P_kbar", "T_C"):
        if name not in frame.columns:
            raise ValueError(f"no column {name}: a frame of melts has P_kbar, T_C and the oxides in wt % "
                             f"({WT_COLUMNS[0]} ...)")
    P = _numbers(frame, "P_kbar", "pressure")
    T = _numbers(frame, "T_C", "temperature")
    wt = _np.zeros((len(frame), len(OXIDES)))
    for i, (oxide, name) in enumerate(zip(OXIDES, WT_COLUMNS)):
        if name in frame.columns:
            values = _numbers(frame, name, None)
            wt[:, i] = _np.where(values > 0, values, 0.0)
        elif oxide in frame.columns:
            _warnings.warn(f'column "{oxide}" matches no oxide and is taken as absent; did you mean {name}? '
                          "Values are wt %", InputWarning, stacklevel=3)
    minor = _np.zeros((len(frame), len(MINOR_COLUMNS)))
    for i, name in enumerate(MINOR_COLUMNS):
        if name in frame.columns:
            values = _numbers(frame, name, None)
            minor[:, i] = _np.where(values > 0, values, 0.0)
    measured = (_numbers(frame, "logfO2_measured", None) if "logfO2_measured" in frame.columns
                else _np.full(len(frame), _np.nan))
    if "title" in frame.columns:
        titles = frame["title"].where(frame["title"].notna(), "").tolist()
    else:
        titles = [""] * len(frame)
    return titles, P, T, wt, minor, measured


def _deviations(frame):
    """The melts' own uncertainties, absolute and relative, NaN for none."""
    arrays = []
    for suffix in ("sd", "rsd"):
        values = _np.full((len(frame), len(DEVIATED)), _np.nan)
        for k, name in enumerate(DEVIATED):
            if f"{name}_{suffix}" in frame.columns:
                values[:, k] = _numbers(frame, f"{name}_{suffix}", None)
        arrays.append(values)
    return arrays


def _numbers(frame, name, what):
    """A column as doubles. Pressure and temperature must be finite numbers,
    as the composition file's strict decimals are; an oxide may be missing (NaN)."""
    column = frame[name]
    values = _pd.to_numeric(column, errors="coerce").to_numpy(dtype=float)
    if what:
        good = _np.isfinite(values)
    else:
        good = ~_np.isnan(values) | column.isna().to_numpy()
    if not good.all():
        i = int(_np.argmin(good))
        where = f"row {frame.index[i]!r}" + ("" if what else f", {name}")
        raise ValueError(f'{what or "real number"} expected, got "{column.iloc[i]}"\n({where})')
    return values


def _ratios(ratios):
    at = _np.asarray(ratios, dtype=float).ravel()
    outside = at[~((at >= 0) & (at <= 1))]
    if len(outside):
        raise ValueError(f"Fe3+/FeTot ratio {outside[0]!r} lies outside 0 to 1")
    return at


def _warn(titles, diagnostics):
    for title, line in zip(titles, diagnostics):
        if line:
            _warnings.warn(f'"{title}": {line}', ModelWarning, stacklevel=3)


def _jobs(jobs):
    if jobs is None:
        return 0
    if int(jobs) < 1:
        raise ValueError(f"jobs is {jobs}: at least 1 thread computes")
    return int(jobs)


def _objects(values):
    array = _np.empty(len(values), dtype=object)
    array[:] = values
    return array


def _frame(names, numbers, text, index):
    return _pd.DataFrame({name: text[name] if name in text else numbers[name] for name in names}, index=index)


def __dir__():
    return sorted(__all__)
