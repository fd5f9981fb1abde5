#pragma once

// Reflection and transmission of image terms at the free surface and at the coating interfaces.
// Each function takes the incoming amplitude(s) at the plane, then material indices of the
// solver (0 = top coating .. lay = substrate), reads only the per-material constants of the set-up
// and returns one outgoing amplitude. All are linear in their amplitudes and keep no state.

namespace Multilayer {

// ---- Free surface (material index i of the top coating): up-travelling x / y in, down-travelling out ----
double c1pxforx(double c1mx, int i);                 ///< x out for an x term in
double c1pyforx(double c1mx, int i);                 ///< y out for an x term in
double c1pxfory(double c1my, int i);                 ///< x out for a y term in
double c1pyfory(double c1my, int i);                 ///< y out for a y term in
double c1pxBCboth(double c1mx, double c1my, int i);  ///< x out for x and y terms in
double c1pyBCboth(double c1mx, double c1my, int i);  ///< y out for x and y terms in

// ---- Torsion potential: i the medium of the incoming term, j the medium across the interface ----
double c1m3(double c1p3a, int i, int j);      ///< from above: reflected up in i
double c2p3(double c1p3a, int i, int j);      ///< from above: transmitted down into j
double c1m3back(double c2m3a, int i, int j);  ///< from below: transmitted up into j
double c2p3back(double c2m3a, int i, int j);  ///< from below: reflected down in i
double c1p3(double c1m3a, int i);             ///< at the free surface: reflected down (unchanged)

// ---- Interface reached from above: i the medium above (incoming term travels down in it), j below ----
double c1mxforx(double c1px, int i, int j);               ///< Rx, x reflected up, for an x term in
double c1myforx(double c1px, int i, int j);               ///< Ry
double c2pxforx(double c1px, int i, int j);               ///< Tx, x transmitted down
double c2pyforx(double c1px, int i, int j);               ///< Ty
double c1mxfory(double c1py, int i, int j);               ///< Rx for a y term in
double c1myfory(double c1py, int i, int j);               ///< Ry
double c2pxfory(double c1py, int i, int j);               ///< Tx
double c2pyfory(double c1py, int i, int j);               ///< Ty
double c1mxboth(double c1px, double c1py, int i, int j);  ///< Rx for x and y terms in
double c1myboth(double c1px, double c1py, int i, int j);  ///< Ry
double c2pxboth(double c1px, double c1py, int i, int j);  ///< Tx
double c2pyboth(double c1px, double c1py, int i, int j);  ///< Ty

// ---- Interface reached from below: i the medium below (incoming term travels up in it), j above ----
double c1mxforxb(double c2mx, int i, int j);                  ///< x transmitted up into j, for an x term in
double c1myforxb(double c2mx, int i, int j);                  ///< y transmitted up
double c2pxforxb(double c2mx, int i, int j);                  ///< x reflected down in i
double c2pyforxb(double c2mx, int i, int j);                  ///< y reflected down
double c1mxforyb(double c2my, int i, int j);                  ///< x transmitted up, for a y term in
double c1myforyb(double c2my, int i, int j);                  ///< y transmitted up
double c2pxforyb(double c2my, int i, int j);                  ///< x reflected down
double c2pyforyb(double c2my, int i, int j);                  ///< y reflected down
double c1mxbackboth(double c2mx, double c2my, int i, int j);  ///< x transmitted up, for x and y in
double c1mybackboth(double c2mx, double c2my, int i, int j);  ///< y transmitted up
double c2pxbackboth(double c2mx, double c2my, int i, int j);  ///< x reflected down
double c2pybackboth(double c2mx, double c2my, int i, int j);  ///< y reflected down

}  // namespace Multilayer
