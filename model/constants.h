#pragma once
// The numbers the whole model shares, stated once.

// Oxide indexes, which also address each oxide's cation (Si, Ti, Al, Cr, Fe3,
// Fe2, Mn, Mg, Ca, Na, K, H).
enum Oxide : int { SiO2 = 1, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O, H2O };
inline constexpr int oxidecount = 12;

// End-member numbers.
enum Endmember : int { qL = 1, slL, woL, foL, faL, jdL, hmL, ekL, tiL, kjL, ctL, h2oL };
inline constexpr int endmembercount = 12;

// Gas constant, kJ/(mol K), in extended precision as RT is formed.
inline constexpr long double gasconstant = 0.0083143L;

// Kelvin of 0 °C, as the model was fitted: 273, not 273.15.
inline constexpr double celsiustokelvin = 273;

// Kelvin of 0 °C on the thermodynamic scale, as the empirical redox models and
// the published buffers are written and fitted.
inline constexpr double kelvinoffset = 273.15;

// Oxygens per formula unit that cation proportions are counted on.
inline constexpr double oxygenbasis = 40;

// The speciation search: the ctL proportion lies in [lowest, highest] and is
// found to within the tolerance.
inline constexpr double speciationlowest = 0.0001;
inline constexpr double speciationhighest = 0.1;
inline constexpr double speciationtolerance = 1e-05;
