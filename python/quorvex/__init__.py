"""Quorvex from Python: the oxygen fugacity of silicate melts, pandas in and out.

A frame of melts has a row per melt: ``title``, ``P_kbar``, ``T_C`` and the
twelve oxides in wt % as analysed (``SiO2_wtpct`` ... ``H2O_wtpct``); it may
have ``P2O5_wtpct`` and ``NiO_wtpct``, which the thermodynamic model leaves out
(the empirical models use P2O5), and ``logfO2_measured``, a log fO2 measured
with the melt in an experiment. ``read`` adds the melt's own ``Fe3_FeTot`` and
its total iron as FeO as entered, ``FeOT_wtpct``: a ratio or total set there
is the one computed (see ``compute``). ``read`` also makes such a frame of a
frame under other headers (``SiO2``, ``SiO2_Liq``, ``FeOt_Liq``, ``P_MPa``,
...); the other routines raise ValueError for a frame they cannot use.
Results carry the columns of the spreadsheet export, under the same names,
computed by the same core, bit for bit. The examples use this melt:

>>> import pandas as pd, quorvex
>>> melts = pd.DataFrame({"title": ["basalt"], "P_kbar": [5.0], "T_C": [1200.0],
...     "SiO2_wtpct": [50.2], "TiO2_wtpct": [1.6], "Al2O3_wtpct": [14.9], "Fe2O3_wtpct": [1.5],
...     "FeO_wtpct": [8.5], "MnO_wtpct": [0.16], "MgO_wtpct": [7.7], "CaO_wtpct": [11.4],
...     "Na2O_wtpct": [2.7], "K2O_wtpct": [0.3], "H2O_wtpct": [0.5]})
>>> own = quorvex.compute(melts).iloc[0]
>>> own["row"], round(own["Fe3_FeTot"], 4), round(own["logfO2"], 3), round(own["dQFM"], 3)
('own', 0.137, -7.781, 0.303)
"""
import hashlib as _hashlib
import io as _io
import json as _json
import logging as _logging
import math as _math
import os as _os
import re as _re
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

__all__ = ["read", "compute", "solve", "curve", "path", "montecarlo", "report", "residuals", "summary", "plot",
           "InputWarning", "ModelWarning",
           "OXIDES", "WT_COLUMNS", "MINOR_COLUMNS", "TABLE_RATIOS", "DEVIATED", "__version__"]


class InputWarning(UserWarning):
    """Input that reads without error but is probably not what was meant."""


class ModelWarning(UserWarning):
    """A melt the model is out of its depth for: one warning per melt, with
    the signs its ``diagnostics`` column holds."""


def read(source, *, fe3=None, pressure=None, temperature=None, sheet=None, errors="raise"):
    """The melts of a composition file, or of a spreadsheet (.csv, .tsv, .xlsx),
    one row each, with the oxides as read (before normalising to 100 wt %).
    `source` is a path, a file-like object (text or bytes: a composition file
    when its ``name`` is a file's without a spreadsheet's extension, else a
    workbook or CSV text) or a pandas DataFrame of analyses under any headers
    the spreadsheet reader knows (SiO2, SiO2_Liq, FeOT, FeOt_Liq, Fe3FeT,
    P_MPa, T_K, ...), read as its cells would be from a CSV file: its rows
    numbered as there (the header row 1, the frame's first row 2), a named
    index as its first column, the rows read keeping their index labels.
    For a spreadsheet or frame, as the batch command's options of the same
    names: `sheet` the worksheet of a workbook (the first when None),
    `pressure` (kbar), `temperature` (°C) and `fe3` (Fe3+/FeTot dividing total
    iron) for the rows that give none. Warns of doubtful input with
    InputWarning. What the header was taken to mean, and how the rows give
    their iron, is no warning: it is the frame's ``attrs["mapping"]`` (empty
    for a composition file), and is logged at level INFO on the "quorvex"
    logger. Rows that cannot be read raise ValueError listing them when
    `errors` is "raise"; with "warn" the other rows are returned and one
    UserWarning lists them. Raises OSError for a file that cannot be opened,
    ValueError for input that does not fit the layout.

    >>> import pathlib, tempfile, warnings
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "glass.csv"
    >>> _ = path.write_text("Sample,SiO2,Al2O3,FeOT,MgO,CaO\\nG1,50.1,15.2,9.8,7.5,11.3\\n")
    >>> with warnings.catch_warnings():
    ...     warnings.simplefilter("ignore", quorvex.InputWarning)
    ...     glass = quorvex.read(path, fe3=0.15, pressure=2, temperature=1150)
    >>> glass[["title", "P_kbar", "T_C", "FeOT_wtpct"]].round(6).values.tolist()
    [['G1', 2.0, 1150.0, 9.8]]
    >>> import pandas as pd
    >>> liquids = pd.DataFrame({"SiO2_Liq": [50.1], "Al2O3_Liq": [15.2], "FeOt_Liq": [9.8], "MgO_Liq": [7.5],
    ...     "CaO_Liq": [11.3], "Na2O_Liq": [2.6], "Fe3Fet_Liq": [0.15], "P_kbar": [2.0], "T_K": [1423.15]})
    >>> quorvex.read(liquids)[["SiO2_wtpct", "FeOT_wtpct", "Fe3_FeTot", "T_C"]].round(6).values.tolist()
    [[50.1, 9.8, 0.15, 1150.0]]
    """
    if errors not in ("raise", "warn"):
        raise ValueError(f'errors is {errors!r}: "raise" or "warn"')
    options = (_option(fe3, "fe3"), _option(pressure, "pressure"), _option(temperature, "temperature"))
    try:
        if isinstance(source, _pd.DataFrame):
            if sheet is not None:
                raise ValueError("a frame has no sheets: sheet is for a workbook")
            origin = "the frame"
            data = _core.readcells(origin, *_cells(source), *options)
            inputs = []
        elif hasattr(source, "read"):
            given = getattr(source, "name", None)
            filename = given if isinstance(given, (str, bytes)) and given else None
            origin = _os.fsdecode(filename) if filename else "the stream"
            content = source.read()
            content = content.encode("utf-8") if isinstance(content, str) else bytes(content)
            data = _core.readbytes(_os.fsencode(origin), filename is not None, content, *options,
                                   "" if sheet is None else str(sheet))
            inputs = [(origin, _hashlib.sha256(content).hexdigest())] if filename else []
        else:
            origin = _os.fsdecode(source)
            data = _core.read(_path(source), *options, "" if sheet is None else str(sheet))
            inputs = [(origin, _core.sha256(_path(source)))]
    except ValueError as failure:
        raise ValueError(_pythonwords(str(failure))) from None
    if data["skipped"]:
        listed = "".join(f"\n  {_pythonwords(line)}" for line in data["skipped"])
        if errors == "raise":
            raise ValueError(f'{origin}: rows that cannot be read; read(..., errors="warn") returns the others'
                             + listed)
        _warnings.warn(f"{origin}: rows that cannot be read, left out" + listed, UserWarning, stacklevel=2)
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
        where = f"{origin}, line {line}" + (f' ("{title}")' if title else "")
        _warnings.warn(f"{where}: {_pythonwords(message)}", InputWarning, stacklevel=2)
    # A frame's rows keep their labels: its first row is the CSV text's row 2.
    index = source.index[data["row"] - 2] if isinstance(source, _pd.DataFrame) else None
    frame = _pd.DataFrame(columns, index=index)
    frame.attrs["mapping"] = data["mapping"]
    frame.attrs["provenance"] = _provenancejson("melts", inputs, False, "" if sheet is None else str(sheet),
                                                 (options[1], options[2], options[0]))
    if data["mapping"]:
        _log.info("%s: %s", origin, data["mapping"])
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

    The iron is ``FeO_wtpct`` and ``Fe2O3_wtpct``, as in every routine that
    takes melts. Where the frame also has ``Fe3_FeTot`` or ``FeOT_wtpct`` (as
    ``read`` gives them) and a row's differs from what its FeO and Fe2O3 give,
    that value was set, and is computed: a ratio set (a XANES correction, say)
    splits the row's total iron anew, the total kept; a total set is split at
    the row's ratio. A row where both differ is refused with a ValueError
    naming it, as which to believe is unknown; so is a ratio outside 0 to 1.
    Without FeO and Fe2O3, ``FeOT_wtpct`` is split at ``Fe3_FeTot``.

    >>> edited = melts.assign(Fe3_FeTot=0.2, FeOT_wtpct=melts["FeO_wtpct"] + melts["Fe2O3_wtpct"] / 1.11114)
    >>> quorvex.compute(edited)[["Fe3_FeTot", "logfO2"]].iloc[0].round(3).tolist()
    [0.2, -6.986]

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
    return _provenance(_frame(names, numbers, text, melts.index[rows]), melts, "results")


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
    return _provenance(_frame(result["names"], result["numbers"], text, melts.index[rows]), melts, "results",
                       target=str(target))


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


def path(melts, points, *, mode="closed", target=None, jobs=None):
    """Each melt carried along a path of `points`, (P_kbar, T_C) pairs or a
    frame with ``P_kbar`` and ``T_C`` columns, as the batch command's ``--path``
    with ``--path-mode`` and ``--target``. ``mode="closed"`` holds the melt's own
    Fe3+/FeTot (no oxygen comes or goes): its log fO2 and offsets at each
    point. ``mode="buffered"`` holds its offset at `target` ("qfm+0.5",
    "nno-1", "iw-2", ...): every Fe3+/FeTot that meets it at each point, a row
    per ratio (a point where none does has a row without the model's numbers,
    and why in ``diagnostics``). The columns are the path spreadsheet's, bit
    for bit: ``title``, ``mode``, ``target``, ``path_step`` (from 1),
    ``P_kbar``, ``T_C``, ``Fe3_FeTot``, ``logfO2``, ``dQFM`` ... the offsets
    from the published buffers, the empirical models' log fO2 at the row's
    ratio and, buffered, their ratio for the target (a model without a
    pressure term named with ``_1bar``), and the point's ``diagnostics`` (a
    point outside the model's calibration, a turn of log fO2 there, ...).
    The index repeats the melt's label. `jobs` threads compute (every core
    when None).

    >>> down = quorvex.path(melts, [(10, 1300), (5, 1250), (0.001, 1200)])
    >>> down[["path_step", "P_kbar", "Fe3_FeTot", "dQFM"]].round(3).values.tolist()
    [[1.0, 10.0, 0.137, 0.514], [2.0, 5.0, 0.137, 0.361], [3.0, 0.001, 0.137, 0.168]]
    >>> held = quorvex.path(melts, [(10, 1300), (0.001, 1200)], mode="buffered", target="qfm+0")
    >>> held[["P_kbar", "Fe3_FeTot"]].round(3).values.tolist()
    [[10.0, 0.106], [0.001, 0.126]]
    """
    if isinstance(points, _pd.DataFrame):
        missing = [name for name in ("P_kbar", "T_C") if name not in points.columns]
        if missing:
            raise ValueError(f"no column {missing[0]}: the points of a path are P_kbar and T_C")
        P, T = points["P_kbar"], points["T_C"]
    else:
        pairs = _np.asarray(points, dtype=float)
        if pairs.ndim != 2 or pairs.shape[1] != 2 or not len(pairs):
            raise ValueError("the points of a path are (P_kbar, T_C) pairs")
        P, T = pairs[:, 0], pairs[:, 1]
    columns = _melts(melts)
    titles = columns[0]
    result = _core.path(columns, _np.asarray(P, dtype=float), _np.asarray(T, dtype=float), str(mode),
                        None if target is None else str(target), _jobs(jobs))
    rows = result["melt"]
    text = {"title": _objects(titles)[rows], "mode": _np.full(len(rows), result["mode"], dtype=object),
            "target": _objects(result["target"]), "diagnostics": _objects(result["diagnostics"])}
    frame = _frame(result["names"], result["numbers"], text, melts.index[rows])
    frame["path_step"] = frame["path_step"].astype(_np.int64)
    return frame


def montecarlo(melts, n, *, seed=0, sd_oxides="2%", sd_fe3=0.02, sd_p="10%", sd_t=10, model_sd="whole",
               target=None, jobs=None, draws=False, first=1):
    """Each melt drawn `n` times within its uncertainties, and each model's
    log fO2 within that model's own error, as the batch command's ``--mc`` with
    ``--seed``, ``--sd-oxides``, ``--sd-fe3``, ``--sd-p``, ``--sd-t``, ``--model-sd`` and ``--target``:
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
    n = _whole(n, "n", 1, 100_000_000, "the draws of each melt")
    seed = _whole(seed, "seed", 0, 2**64 - 1, "the seed of the draws")
    first = _whole(first, "first", 1, 2**63 - 1, "the record of the first melt")
    columns = _melts(melts)
    titles = columns[0]
    result = _core.montecarlo(columns, *_deviations(melts), first, n, seed, str(sd_oxides),
                              str(sd_fe3), str(sd_p), str(sd_t), _modelsd(model_sd),
                              None if target is None else str(target), bool(draws), _jobs(jobs))
    _warn(titles, result["diagnostics"])
    drawn = dict(target=None if target is None else str(target),
                 montecarlo=(n, seed, str(sd_oxides), str(sd_fe3), str(sd_p), str(sd_t), _modelsd(model_sd)))
    if draws:
        rows = _np.repeat(_np.arange(len(titles)), n)
        columns = {"title": _objects(titles)[rows], **result["draws"]}
        columns["draw"] = columns["draw"].astype(_np.int64)
        columns["clipped"] = columns["clipped"].astype(bool)
        return _provenance(_pd.DataFrame(columns, index=melts.index[rows]), melts, "draws", models=False, **drawn)
    columns = {"title": _objects(titles)}
    columns.update((name, result["numbers"][name]) for name in result["names"])
    columns["draws"] = columns["draws"].astype(_np.int64)
    columns["diagnostics"] = _objects(result["diagnostics"])
    return _provenance(_pd.DataFrame(columns, index=melts.index), melts, "spreads", models=False, **drawn)


def _modelsd(model_sd):
    """model_sd as the batch command's ``--model-sd`` reads it: a dict becomes model=sd pairs."""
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
        raise ValueError("no column logfO2_measured: residuals need a log fO2 measured with each melt; "
                         "quorvex.read(frame) reads it under other headers (logfO2, dQFM, dNNO, ...)")
    result = _core.residuals(_melts(melts), _jobs(jobs))
    frame = _pd.DataFrame(result["residuals"], columns=result["names"], index=melts.index)
    frame.insert(0, "logfO2_measured", _numbers(melts, "logfO2_measured", None))
    frame.attrs["summary"] = _pd.DataFrame(result["summary"], index=result["names"])[["mean", "sd", "rmse", "n"]]
    return _provenance(frame, melts, "residuals")


def report(melts, path, *, jobs=None):
    """Writes the fixed-layout report of the melts to `path`, replacing any
    file of that name: the batch command's bytes for the same melts.

    >>> import pathlib, tempfile
    >>> path = pathlib.Path(tempfile.mkdtemp()) / "basalt_o.txt"
    >>> quorvex.report(melts, path)
    >>> "basalt" in path.read_text(encoding="utf-8")
    True
    """
    _core.report(_melts(melts), _path(path), _jobs(jobs))


def summary(melts, *, target=None, draws=0, seed=0, sd_oxides="2%", sd_fe3=0.02, sd_p="10%", sd_t=10, model_sd="whole",
            digits=None, jobs=None):
    """The paper's table: a row per melt, as the batch command's ``--summary``
    writes it for a file (the same code, the same columns), with ``--target``,
    ``--mc``, ``--seed``, ``--sd-*``, ``--model-sd`` and ``--digits`` as `target`, `draws`,
    `seed`, `sd_oxides`, ``sd_fe3``, ``sd_p``, ``sd_t``, ``model_sd`` and `digits`: ``file``
    (the file ``read`` read the melts from, empty for none), ``title``,
    ``P_kbar``, ``T_C``, the melt's own ``Fe3_FeTot``, ``logfO2``, ``dQFM``
    (from the model's own QFM) beside ``dFROSTQFM`` (from Frost's), ``dNNO``,
    ``dCCO``, each empirical model's ``logfO2_KC1991`` ...; with a target,
    ``target``, ``Fe3_FeTot_target`` (the first ratio that meets it, as the
    draws take it) and ``target_roots`` (how many do; ``solve`` lists each);
    with draws, the ``_sd``, ``_p16`` and ``_p84`` of ``logfO2``, ``dQFM`` and
    the target's ratio; ``diagnostics`` last. Numbers in full, or rounded to
    `digits` decimals (0 to 17) as a paper gives them: the numbers
    ``pandas.read_csv`` reads from the batch command's table. Melt k of the
    frame is drawn as its record k + 1, as ``montecarlo`` draws it.

    >>> quorvex.summary(melts, target="qfm+0.5", digits=3)[["logfO2", "dQFM", "dFROSTQFM", "Fe3_FeTot_target"]]
       logfO2   dQFM  dFROSTQFM  Fe3_FeTot_target
    0  -7.781  0.303      0.147             0.151
    """
    n = _whole(draws, "draws", 0, 100_000_000, "the draws of each melt (0 for none)")
    seed = _whole(seed, "seed", 0, 2**64 - 1, "the seed of the draws")
    rounded = None if digits is None else _whole(digits, "digits", 0, 17, "the decimals of the numbers")
    columns = _melts(melts)
    inputs = _given(melts).get("inputs", [])
    source = inputs[0]["file"] if inputs else ""
    settings = (n, seed, str(sd_oxides), str(sd_fe3), str(sd_p), str(sd_t), _modelsd(model_sd))
    text = _core.summary(columns, *_deviations(melts), 1, *settings, None if target is None else str(target),
                         rounded, source, _jobs(jobs))
    table = _pd.read_csv(_io.StringIO(text.decode("utf-8", "surrogateescape")), dtype=str, keep_default_na=False)
    for name in table.columns:
        if name == "target_roots":
            table[name] = table[name].astype(_np.int64)
        elif name not in ("file", "title", "target", "diagnostics"):
            table[name] = table[name].replace("", "nan").astype(float)
    _warn(columns[0], table["diagnostics"])
    # The frame's own text, not the spreadsheet's guard against formulas nor its cut titles.
    table["file"] = source
    table["title"] = _objects(columns[0])
    table.index = melts.index
    return _provenance(table, melts, "summary", target=None if target is None else str(target),
                       montecarlo=settings if n else None)


# The window's curve: ratios evenly spaced in log ratio, as log fO2 goes roughly with log Fe3+/Fe2+.
_CURVE = _np.geomspace(0.005, 0.8, 200)


def plot(results, records=None, ax=None):
    """The window's figure of log fO2 against Fe3+/FeTot, drawn with matplotlib
    on `ax` (a new figure's when None), which is returned. `results` is a frame
    of results in the long form of the spreadsheet export: what ``compute``
    returns, with ``solve``'s rows for a target, or the batch command's
    ``--csv`` file read with ``pandas.read_csv``; a record's rows share its
    label (as ``compute`` and ``solve`` give them) or follow its own row (as
    in the CSV file). `records`: the titles of the records drawn (all when
    None). Each record in a colour of its own, named in the legend with its P
    and T: its curve, its table ratios as points, its own ratio as a diamond,
    a measured log fO2 as a cross, the model's own QFM (what ``dQFM`` is
    from) dashed and Frost's dotted, and the ratios solved for a target as
    stars. Where the own row carries the spreads of draws (``logfO2_p16``,
    ``logfO2_p84``, and ``Fe3_FeTot_target_p16`` and ``_p84`` with a target:
    the batch command's ``--csv --mc``, or ``montecarlo``'s columns joined on
    the melts' labels), error bars from p16 to p84. Axis numbers with a true
    minus sign (U+2212), whatever ``axes.unicode_minus`` says.

    >>> import matplotlib, pandas as pd
    >>> matplotlib.use("Agg")
    >>> spreads = quorvex.montecarlo(melts, 200, seed=1, target="qfm+0.5").filter(regex="_p(16|84)$")
    >>> results = pd.concat([quorvex.compute(melts), quorvex.solve(melts, "qfm+0.5")]).join(spreads)
    >>> ax = quorvex.plot(results)
    >>> [text.get_text() for text in ax.get_legend().get_texts()][:3]
    ['basalt (5 kbar, 1200 °C)', 'own Fe$^{3+}$/ΣFe', 'table ratios']
    """
    from matplotlib import pyplot
    from matplotlib.lines import Line2D

    if "row" not in results.columns or not (results["row"] == "own").any():
        raise ValueError("no rows of kind own: plot draws the frame compute returns (with solve's rows for a "
                         "target), or the batch command's --csv file read with pandas.read_csv")
    own = results["row"] == "own"
    keys = _pd.Series(results.index if not results.index.is_unique else own.cumsum().to_numpy(), index=results.index)
    titles = results.loc[own, "title"].astype(str)
    wanted = None if records is None else ([records] if isinstance(records, str) else list(records))
    if wanted is not None:
        unknown = [title for title in wanted if title not in set(titles)]
        if unknown:
            raise ValueError(f"no record titled {', '.join(map(repr, unknown))}; the records are "
                             f"{', '.join(map(repr, dict.fromkeys(titles)))}")
    if ax is None:
        # Laid out with room for the legend beside the plot, where it hides no line.
        ax = pyplot.figure(figsize=(8, 4.5), layout="constrained").add_subplot()
    colours = pyplot.rcParams["axes.prop_cycle"].by_key()["color"]
    drawn = {}  # the kinds of marks drawn, for the legend's key to them
    handles = []
    for record in dict.fromkeys(keys[own]):
        rows = results[(keys == record).to_numpy()]
        first = rows[rows["row"] == "own"].iloc[0]
        if wanted is not None and str(first["title"]) not in wanted:
            continue
        colour = colours[len(handles) % len(colours)]
        drawn.update(_plotrecord(ax, rows, first, colour))
        handles.append(Line2D([], [], color=colour, label=f"{first['title']} ({_pt(first)})"))
    key = {"own": Line2D([], [], ls="", marker="D", color="0.2", label="own Fe$^{3+}$/ΣFe"),
           "table": Line2D([], [], ls="", marker="o", ms=4, color="0.2", label="table ratios"),
           "measured": Line2D([], [], ls="", marker="X", color="0.2", label="measured log $f$O$_2$"),
           "qfm": Line2D([], [], ls="--", color="0.2", label="QFM (model)"),
           "frost": Line2D([], [], ls=":", color="0.2", label="QFM (Frost 1991)"),
           "target": Line2D([], [], ls="", marker="*", ms=10, color="0.2", label=f"target {drawn.get('target')}"),
           "spread": Line2D([], [], ls="", marker="|", ms=12, mew=1.5, color="0.2", label="p16–p84")}
    handles += [key[kind] for kind in key if kind in drawn]
    ax.legend(handles=handles, fontsize="small", loc="upper left", bbox_to_anchor=(1.02, 1), borderaxespad=0)
    ax.set_xlabel("Fe$^{3+}$/ΣFe")
    ax.set_ylabel("log $f$O$_2$")
    for axis in (ax.xaxis, ax.yaxis):
        axis.set_major_formatter(_minusformatter())
    return ax


def _melts(frame):
    """A frame of melts as the core takes it, one tuple: titles, pressures,
    temperatures, the twelve oxides, P2O5 and NiO, and the measured log fO2.
    As in a composition file, an oxide missing, not above 0 or no number
    counts as 0. The iron is FeO_wtpct and Fe2O3_wtpct, or as Fe3_FeTot and
    FeOT_wtpct set it (_iron)."""
    repeated = frame.columns[frame.columns.duplicated()].unique().tolist()
    if repeated:
        raise ValueError(f"columns named more than once: {', '.join(map(str, repeated))}; "
                         "each quantity has one column")
    _require(frame)
    P = _numbers(frame, "P_kbar", "pressure")
    T = _numbers(frame, "T_C", "temperature")
    wt = _np.zeros((len(frame), len(OXIDES)))
    for i, name in enumerate(WT_COLUMNS):
        if name in frame.columns:
            values = _numbers(frame, name, None)
            wt[:, i] = _np.where(values > 0, values, 0.0)
    wt = _iron(frame, wt)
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


# What read makes of a frame of other headers, said where a frame lacks columns.
_READ = ("quorvex.read(frame) makes one of a frame with other headers (SiO2, SiO2_Liq, FeOt_Liq, Fe3FeT, "
         "P_MPa, T_K, ...)")


def _require(frame):
    """Raises ValueError, naming what is missing, for a frame the core cannot
    compute: without P_kbar or T_C, any oxide, or ferric iron; with an oxide
    under its bare name."""
    missing = [f"column {name}" for name in ("P_kbar", "T_C") if name not in frame.columns]
    if not any(name in frame.columns for name in WT_COLUMNS + ["FeOT_wtpct"]):
        missing.append(f"oxide column ({WT_COLUMNS[0]} ...)")
    if missing:
        raise ValueError(f"no {' nor '.join(missing)}: a frame of melts has P_kbar, T_C and the oxides "
                         f"in wt % ({WT_COLUMNS[0]} ...); {_READ}")
    bare = [oxide for oxide, name in zip(OXIDES, WT_COLUMNS) if oxide in frame.columns and name not in frame.columns]
    if bare:
        raise ValueError(f"columns {', '.join(bare)} are no columns of a frame of melts, which names its oxides "
                         f"with their unit ({bare[0]}_wtpct); {_READ}")
    if "Fe2O3_wtpct" not in frame.columns and "Fe3_FeTot" not in frame.columns:
        raise ValueError("no column gives the ferric iron, Fe2O3_wtpct or a ratio Fe3_FeTot that splits the total "
                         "iron (FeOT_wtpct, or FeO_wtpct holding all the iron): without it a melt has no log fO2; "
                         "quorvex.read(frame, fe3=...) splits total iron at one ratio for every row")


# How ironcolumns took a row's iron, when it could not: both accounts set, or
# total iron without a ratio (IronTaken::conflict and IronTaken::noratio).
_CONFLICT, _NORATIO = 3, 4


def _iron(frame, wt):
    """The melts' oxides with their iron as the frame gives it. Where the frame
    has Fe3_FeTot or FeOT_wtpct (as read gives them) and a row's differs from
    what its FeO_wtpct and Fe2O3_wtpct give, the user set it: a ratio set
    splits the analysis's total iron, a total set is split at the analysis's
    ratio (at the row's ratio when it has no FeO nor Fe2O3). A row where both
    differ, or total iron without a ratio, is refused."""
    given = [name for name in ("Fe3_FeTot", "FeOT_wtpct") if name in frame.columns]
    if not given:
        return wt
    ratio, total = (_numbers(frame, name, None) if name in given else _np.full(len(frame), _np.nan)
                    for name in ("Fe3_FeTot", "FeOT_wtpct"))
    outside = ~_np.isnan(ratio) & ~((ratio >= 0) & (ratio <= 1))
    if outside.any():
        raise ValueError(f"Fe3_FeTot lies outside 0 to 1 in {_rows(frame, outside)}")
    wt, taken = _core.ironcolumns(wt, ratio, total)
    if (taken == _CONFLICT).any():
        raise ValueError(f"{_rows(frame, taken == _CONFLICT)}: Fe3_FeTot and FeOT_wtpct both differ from the iron of "
                         "FeO_wtpct and Fe2O3_wtpct, and which to believe is unknown; drop Fe3_FeTot and FeOT_wtpct "
                         "to compute the analysis, or FeO_wtpct and Fe2O3_wtpct to split FeOT_wtpct at Fe3_FeTot")
    if (taken == _NORATIO).any():
        raise ValueError(f"{_rows(frame, taken == _NORATIO)}: total iron FeOT_wtpct without a ratio Fe3_FeTot to split it; "
                         "give Fe3_FeTot, or quorvex.read(frame, fe3=...) for one ratio for every row")
    return wt


def _rows(frame, where, shown=10):
    """The rows where `where` holds, by their labels: "rows 3, 7 and 12 more"."""
    labels = [repr(label) for label in frame.index[where]]
    more = f" and {len(labels) - shown} more" if len(labels) > shown else ""
    return ("row " if len(labels) == 1 else "rows ") + ", ".join(labels[:shown]) + more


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
    as the composition file's strict decimals are; any other quantity may be
    missing (NaN), never infinite."""
    column = frame[name]
    values = _pd.to_numeric(column, errors="coerce").to_numpy(dtype=float)
    good = _np.isfinite(values)
    if not what:
        good |= column.isna().to_numpy()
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
    return 0 if jobs is None else _whole(jobs, "jobs", 1, 1024, "the threads that compute")


def _whole(value, name, low, high, what):
    """`value` as an int, a ValueError in words when it is no whole number from low to high."""
    try:
        whole = int(value)
        fits = whole == value and low <= whole <= high
    except (TypeError, ValueError, OverflowError):
        fits = False
    if not fits:
        raise ValueError(f"{name} is {value!r}: {what}, a whole number from {low} to {high}")
    return whole


def _option(value, name):
    """A number read takes for every row, refused where the batch command's
    option is: not a number, or not finite."""
    if value is None:
        return None
    try:
        number = float(value)
    except (TypeError, ValueError):
        number = _math.nan
    if not _math.isfinite(number):
        raise ValueError(f"{name} is {value!r}: a number such as 1.5 or 2e3, within the range of numbers")
    return number


def _path(path):
    """A path as the core takes it, bytes; one with a NUL byte names no file, as open says."""
    encoded = _os.fsencode(path)
    if b"\0" in encoded:
        raise ValueError("embedded null byte")
    return encoded


# The batch command's options named in the core's messages, said as read's keywords.
_OPTION = _re.compile(r"--(fe3|pressure|temperature|sheet)\b(?: ([^\s)]+))?")


def _pythonwords(message):
    """A message of the core as Python says it: read's keywords, not the batch command's options."""
    return _OPTION.sub(lambda m: f"{m.group(1)}={m.group(2) or '...'}", message)


def _cells(frame):
    """A frame's headers and columns as the core's table reader takes them:
    numbers as numbers, anything else as text, a named index first."""
    if frame.index.name is not None and frame.index.name not in frame.columns:
        frame = frame.reset_index()
    headers, columns = [str(name) for name in frame.columns], []
    for _, column in frame.items():
        if _pd.api.types.is_numeric_dtype(column) and not _pd.api.types.is_bool_dtype(column):
            columns.append(column.to_numpy(dtype=float, na_value=_np.nan))
        else:
            columns.append([None if _pd.isna(value) else str(value) for value in column.tolist()])
    return headers, columns


def _objects(values):
    array = _np.empty(len(values), dtype=object)
    array[:] = values
    return array


def _plotrecord(ax, rows, own, colour):
    """One record's marks on the axes; returns the kinds drawn, the target's name for a target."""
    drawn = {"own": True, "table": True}
    melt = own.to_frame().T[[name for name in own.index if name in ["title", "P_kbar", "T_C"] + WT_COLUMNS
                                                           + MINOR_COLUMNS]]
    ax.plot(_CURVE, _core.curve(_melts(melt), _CURVE), color=colour)
    table = rows[rows["row"] == "table"]
    ax.plot(table["Fe3_FeTot"], table["logfO2"], ls="", marker="o", ms=4, color=colour)
    x, y = float(own["Fe3_FeTot"]), float(own["logfO2"])
    ax.plot([x], [y], ls="", marker="D", color=colour, mec="black", zorder=3)
    low, high = (float(own.get(f"logfO2_{p}", _np.nan)) for p in ("p16", "p84"))
    if _np.isfinite(low) and _np.isfinite(high):
        ax.errorbar([x], [y], yerr=[[max(y - low, 0)], [max(high - y, 0)]], fmt="none", ecolor=colour, elinewidth=1.2, capsize=3, zorder=4)
        drawn["spread"] = True
    measured = float(own.get("logfO2_measured", _np.nan))
    if _np.isfinite(measured):
        ax.plot([x], [measured], ls="", marker="X", color=colour, mec="black", zorder=3)
        drawn["measured"] = True
    ax.axhline(y - float(own["dQFM"]), ls="--", lw=1, color=colour)
    drawn["qfm"] = True
    if "dFROSTQFM" in own.index:
        ax.axhline(y - float(own["dFROSTQFM"]), ls=":", lw=1.2, color=colour)
        drawn["frost"] = True
    solved = rows[(rows["row"] == "target") & _pd.to_numeric(rows["Fe3_FeTot"], errors="coerce").notna()]
    if len(solved):
        ax.plot(solved["Fe3_FeTot"], solved["logfO2"], ls="", marker="*", ms=12, color=colour, mec="black", zorder=3)
        drawn["target"] = solved["target"].iloc[0]
        low, high = (float(own.get(f"Fe3_FeTot_target_{p}", _np.nan)) for p in ("p16", "p84"))
        if _np.isfinite(low) and _np.isfinite(high):
            x, y = float(solved["Fe3_FeTot"].iloc[0]), float(solved["logfO2"].iloc[0])
            ax.errorbar([x], [y], xerr=[[max(x - low, 0)], [max(high - x, 0)]], fmt="none", ecolor=colour, elinewidth=1.2, capsize=3, zorder=4)
            drawn["spread"] = True
    return drawn


def _pt(row):
    """A record's P and T for the legend: "5 kbar, 1200 °C"."""
    return f"{row['P_kbar']:g} kbar, {row['T_C']:g} °C".replace("-", "\u2212")


def _minusformatter():
    from matplotlib.ticker import ScalarFormatter

    class MinusFormatter(ScalarFormatter):
        """Axis numbers with the minus sign a journal prints, not a hyphen."""

        @staticmethod
        def fix_minus(text):
            return text.replace("-", "\u2212")

    return MinusFormatter()


def _given(melts):
    """The provenance the melts came with: read's, or none."""
    given = melts.attrs.get("provenance")
    return given if isinstance(given, dict) else {}


def _provenancejson(table, inputs, models, sheet, where, target=None, montecarlo=None):
    """The batch command's sidecar of a run with these options, as a dict;
    `inputs` (file, SHA-256) pairs, `where` P, T and the ratio for rows that
    give none, `montecarlo` (draws, seed, and the four uncertainties)."""
    drawn = montecarlo or (0, 0, "2%", "0.02", "10%", "10", "whole")
    return _json.loads(_core.provenance(table, list(inputs), models, sheet, list(where), target, *drawn))


def _provenance(frame, melts, table, *, models=True, target=None, montecarlo=None):
    """`frame` with its provenance in attrs: the file and options `melts` were read with, and these."""
    given = _given(melts)
    options = given.get("options", {})
    where = [options.get(name) for name in ("pressure_kbar_where_none", "temperature_C_where_none",
                                            "Fe3_FeTot_where_none")]
    inputs = [(i["file"], i["sha256"]) for i in given.get("inputs", [])]
    frame.attrs["provenance"] = _provenancejson(table, inputs, models, options.get("sheet") or "", where, target,
                                                montecarlo)
    return frame


def _frame(names, numbers, text, index):
    return _pd.DataFrame({name: text[name] if name in text else numbers[name] for name in names}, index=index)


def __dir__():
    return sorted(__all__)
