// A product added to a sum, compiled by the fused multiply-add check with
// contraction allowed: the check's pattern must find the fused instruction
// here, or it could never fail on the program.
double Planted(double a, double b, double c) { return a * b + c; }
