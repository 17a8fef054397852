/*
 * Defines the two global settings objects, starting from their in-class defaults.
 */
#include "loading/Settings.h"

SystemSettings System;
GeneralSettings General;
