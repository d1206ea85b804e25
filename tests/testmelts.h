#pragma once
// Melts for the model tests, prepared as the run prepares a record.
#include <initializer_list>
#include <utility>

#include "model/modelstate/modelstate.h"
#include "model/oxides.h"

// A record as the run leaves it before its first calculation: wt % (already
// summing to 100 where the test needs it), own iron ratio and total iron.
inline ModelState record(std::initializer_list<std::pair<int, double>> wt, double P, double T) {
    ModelState s;
    initoxides(s);
    for (auto [i, w] : wt) s.oxidewt[i] = w;
    s.P = P;
    s.T = T;
    s.feoin = s.oxidewt[FeO];
    s.fe2o3in = s.oxidewt[Fe2O3];
    s.fe3ratio = s.fe2o3in / (s.feoin * 1.1114 + s.fe2o3in);
    s.feotot = s.fe2o3in / 1.11114 + s.feoin;
    return s;
}

// A MORB-like basalt summing to 100 wt %, FeO 8.0 and Fe2O3 2.0.
inline const std::initializer_list<std::pair<int, double>> basalt = {
    {SiO2, 50.0}, {TiO2, 1.5}, {Al2O3, 15.0}, {Fe2O3, 2.0}, {FeO, 8.0}, {MnO, 0.2},
    {MgO, 7.5},   {CaO, 11.3}, {Na2O, 2.7},   {K2O, 0.5},   {H2O, 1.3}};
