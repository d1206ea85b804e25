#pragma once
// Iron bookkeeping shared by the model, the report and the exports: how a
// melt's iron, counted as FeO, divides between FeO and Fe2O3 at a ratio, and
// the O value of the bulk composition line.

// wt % Fe2O3 per wt % FeO of the same iron (159.7 / (2 * 71.85), rounded):
// divides the iron at a ratio, and turns Fe2O3 into total FeO.
inline constexpr long double fe2o3perfeo = 1.11114L;

// FeO's weight in a melt's own Fe3+/FeTot, Fe2O3 / (FeO * ownratiofactor +
// Fe2O3). The model was fitted with this rounded factor, not with
// fe2o3perfeo, which divides the iron between the oxides: the own ratio is the
// calibration's, the split is the chemistry's.
inline constexpr long double ownratiofactor = 1.1114L;

// FeO wt % per extra oxygen of the bulk composition: twice fe2o3perfeo.
inline constexpr long double ovaluedivisor = 2.22228L;

// All the iron as FeO (wt %) of FeO and Fe2O3 given apart.
inline double feototof(double feo, double fe2o3) { return static_cast<double>(fe2o3 / fe2o3perfeo + feo); }

// Fe2O3 and FeO (wt %) of total iron feotot at Fe3+/FeTot ratio r.
inline double fe2o3atratio(double feotot, double r) { return static_cast<double>((feotot * r) * fe2o3perfeo); }
inline double feoatratio(double feotot, double r) { return (1 - r) * feotot; }

// The O value at ratio r: the product in double, the quotient in extended
// precision, as the report prints it.
inline long double ovalue(double feotot, double r) { return (feotot * r) / ovaluedivisor; }
