// The ten song images under their real names and sizes, for the tests.
#pragma once

extern const unsigned char trakkk[13109];
extern const unsigned char trance[13109];
extern const unsigned char adthelib[10805];
extern const unsigned char wvbombe[7348];
extern const unsigned char techno[10805];
extern const unsigned char example[11956];
extern const unsigned char reverb[13109];
extern const unsigned char live2[18869];
extern const unsigned char illusion[20021];
extern const unsigned char rainbow[21173];
