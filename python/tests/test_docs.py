"""Every public function's docstring example runs as written, on the melt of
the module docstring's example."""
import doctest

import pytest

import quorvex
import quorvex.dask


def examples(module):
    return [test for test in doctest.DocTestFinder().find(module) if test.examples]


def test_every_public_function_has_an_example():
    documented = {test.name.rsplit(".", 1)[-1] for module in (quorvex, quorvex.dask) for test in examples(module)}
    public = {name for name in quorvex.__all__ if callable(getattr(quorvex, name))
              and not isinstance(getattr(quorvex, name), type)}
    assert public | {"compute", "solve", "montecarlo"} <= documented


@pytest.mark.filterwarnings("ignore::quorvex.ModelWarning")
def test_the_examples_run_as_written():
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    tests = examples(quorvex) + examples(quorvex.dask)
    module = next(test for test in tests if test.name == "quorvex")
    runner.run(module, clear_globs=False)
    for test in tests:
        if test is not module:
            test.globs.update(quorvex=quorvex, melts=module.globs["melts"])
            runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
