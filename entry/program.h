// The entry every program of the project goes through. The shared `main` sets up what every
// program needs before its first write (a stop by Ctrl+C, SIGTERM or SIGHUP removes the temporary
// files of the writers open; a write past the file-size limit fails as a write, "cannot write
// FILE", instead of ending the program), then calls the program's own `programMain`, whose result
// is the exit status. Programs are made with ovoro_add_program (cmake/Program.cmake), which links
// this entry; the configuration refuses an executable made any other way.
#pragma once

// The program's own entry, given the command line as `main` received it.
int programMain(int argc, char** argv);
