"""compute, solve and montecarlo over the partitions of a Dask DataFrame of
melts: on every core of one machine, or on the workers of a cluster that have
the module installed. Each is lazy, like any Dask DataFrame, and gives what
the call on the whole frame gives. Each partition computes on one thread:
Dask runs as many partitions at once as its workers have threads."""
import numpy as _np

import quorvex

__all__ = ["compute", "solve", "montecarlo"]


def compute(melts, ratios=None):
    """quorvex.compute of each partition of the Dask DataFrame `melts`.

    >>> import dask.dataframe as dd
    >>> quorvex.dask.compute(dd.from_pandas(melts, npartitions=1)).compute().shape[0]
    12
    """
    meta = quorvex.compute(melts._meta, ratios)
    return melts.map_partitions(quorvex.compute, ratios, jobs=1, meta=meta)


def solve(melts, target):
    """quorvex.solve of each partition of the Dask DataFrame `melts`.

    >>> import dask.dataframe as dd
    >>> quorvex.dask.solve(dd.from_pandas(melts, npartitions=1), "nno-1").compute()["target"].tolist()
    ['NNO-1']
    """
    meta = quorvex.solve(melts._meta, target)
    return melts.map_partitions(quorvex.solve, target, jobs=1, meta=meta)


def montecarlo(melts, n, **options):
    """quorvex.montecarlo of the Dask DataFrame `melts`, with its options: the
    melts are numbered through the partitions as in the whole frame, so the
    draws are the same. Counting the partitions' rows computes `melts` once.

    >>> import dask.dataframe as dd
    >>> lazy = quorvex.dask.montecarlo(dd.from_pandas(melts, npartitions=1), 50, seed=3)
    >>> lazy.compute()["logfO2_mean"].equals(quorvex.montecarlo(melts, 50, seed=3)["logfO2_mean"])
    True
    """
    options.pop("jobs", None)
    first = options.pop("first", 1)
    meta = quorvex.montecarlo(melts._meta, n, **options, first=first)
    sizes = melts.map_partitions(len).compute()
    starts = first + _np.concatenate([[0], _np.cumsum(sizes)[:-1]]).astype(int)

    def part(frame, partition_info=None):
        start = starts[partition_info["number"]] if partition_info else first
        return quorvex.montecarlo(frame, n, **options, first=int(start), jobs=1)

    return melts.map_partitions(part, meta=meta)
