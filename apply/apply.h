// The application-form program, and the parts of it that are tried on their own.
#pragma once

// The whole program, given main's arguments: opening picture and music, the
// menus, the forms, the farewell screen. Returns 0.
int apply_main(int argc, char **argv);

// Reads `lengte` characters into the field at the cursor, shown first as
// placeholders. Returns 0.
int input(int lengte);

// Asks on row 25 whether to save; on yes writes screen rows 1-23 as the form
// file `filename`. Returns 0.
int save_it(const char *filename);

// The song 0..9 that a random value 0..32767 picks.
int song_number(int r);

// The opening song, picked at random from the clock's second.
int random_song();
