"""quorvex.dask on a cluster of two worker processes equals one call over the
whole frame: compute, solve and montecarlo. QUORVEX_SKIP_DASK=1 skips the
cluster."""
import os

import dask
import dask.dataframe as dd
import distributed
import pytest

import quorvex
import quorvex.dask
from conftest import FIXTURES, assert_sameframe, generate

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.ModelWarning")


@pytest.mark.parametrize("call", ["solve", "montecarlo"])
def test_partitions_give_what_the_whole_frame_does(call):
    melts = quorvex.read(FIXTURES[0])
    lazy, whole = {
        "solve": lambda: (quorvex.dask.solve(dd.from_pandas(melts, npartitions=3), "qfm+1"),
                          quorvex.solve(melts, "qfm+1")),
        "montecarlo": lambda: (quorvex.dask.montecarlo(dd.from_pandas(melts, npartitions=3), 30, seed=7, sd_t=20),
                               quorvex.montecarlo(melts, 30, seed=7, sd_t=20)),
    }[call]()
    assert lazy.dtypes.equals(whole.dtypes) and list(lazy.columns) == list(whole.columns)
    with dask.config.set(scheduler="threads"):
        assert_sameframe(lazy.compute(), whole)


@pytest.mark.skipif(os.environ.get("QUORVEX_SKIP_DASK") == "1", reason="QUORVEX_SKIP_DASK=1")
def test_a_cluster_computes_what_one_call_does(tmp_path):
    melts = quorvex.read(generate(100_000, tmp_path / "melts.txt"))
    few = melts.iloc[:400]
    whole = quorvex.compute(melts)
    lazy = quorvex.dask.compute(dd.from_pandas(melts, npartitions=8))
    solved = quorvex.dask.solve(dd.from_pandas(few, npartitions=4), "nno-1")
    drawn = quorvex.dask.montecarlo(dd.from_pandas(few, npartitions=4), 20, seed=3, target="qfm")
    assert lazy.dtypes.equals(whole.dtypes)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        result, solvedthere, drawnthere = dask.compute(lazy, solved, drawn)
    assert_sameframe(result, whole)
    assert_sameframe(solvedthere, quorvex.solve(few, "nno-1"))
    assert_sameframe(drawnthere, quorvex.montecarlo(few, 20, seed=3, target="qfm"))
