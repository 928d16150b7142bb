// Blank images of the right sizes: the recording player never plays them, it
// only tells them apart by address.
#include "songs.h"

const unsigned char trakkk[13109] = {};
const unsigned char trance[13109] = {};
const unsigned char adthelib[10805] = {};
const unsigned char wvbombe[7348] = {};
const unsigned char techno[10805] = {};
const unsigned char example[11956] = {};
const unsigned char reverb[13109] = {};
const unsigned char live2[18869] = {};
const unsigned char illusion[20021] = {};
const unsigned char rainbow[21173] = {};
