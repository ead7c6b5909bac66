#pragma once

#include "src/binding/ScriptGlobalEntry.h"

#include <cstddef>
#include <span>

struct lua_State;

// The SMS and network queries of the phone, with fixed answers in this
// system: no SMS centre, always online, no SMS sent. Nothing registers the
// script functions; mobileGlobals() lists them for a registrar.

// Fills the SMS centre number into buffer (capacity bytes); this system
// knows none and leaves the buffer as it is.
void ZRN_Mobile_Get_SMS_Center_c(char* buffer, std::size_t capacity);
bool ZRN_Mobile_Is_Online_c();
bool ZRN_Mobile_Send_SMS_c(int number, const char* text);

int ZRN_Mobile_Get_SMS_Center(lua_State* L);
int ZRN_Mobile_Is_Online(lua_State* L);
int ZRN_Mobile_Send_SMS(lua_State* L);
int ZRN_Mobile_SetDVS(lua_State* L);

std::span<const ScriptGlobalEntry> mobileGlobals();
