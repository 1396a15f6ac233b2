#pragma once
// The probe's sound: a short wave played through the media manager as the
// game plays its sounds, so that the end-to-end scripts can check what
// becomes of the temporary sound files on every way the program ends.

// Makes a player of the probe's wave and starts it; logs "probe: sound
// started in <the folder of the run's sound files>".
void PlayProbeSound();

// The probe's MIDlet, unless $PROBE_SOUND_THEN_FAIL is set: then the sound
// is played and no MIDlet is made, so that the start-up fails with a sound
// file on disk.
class javax_microedition_midlet_MIDlet;
javax_microedition_midlet_MIDlet* CreateProbeMidlet();
