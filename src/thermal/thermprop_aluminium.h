// Temperature functions of aluminium alloys (EN 1999-1-2). Each returns its
// value at T and, below 0 °C, writes a warning of four records to `unit`
// (2: the listing) at every call and goes on with the formula.
#pragma once

namespace torva {

double RLAMBDA_ALA(double T, int unit);   // alloys 6061-T6, 6063-T6 conductivity, W/mK
double RLAMBDA_ALB(double T, int unit);   // alloys 5083-O, 5083-H12 conductivity, W/mK
double SPECHEAT_EC9(double T, int unit);  // specific heat of the alloys, J/kgK

}  // namespace torva
