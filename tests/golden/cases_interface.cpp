// quorvel interface: range checks and the state reported to the platform.
#include <string>

#include "golden.h"

namespace {

// Printed alone, with status 0, for a missing or unknown option or a missing value, and inside the
// range errors below. The names end at type 20 and state 4, while the ranges accepted by the cases
// reach 21 and 5.
const std::string kHelp =
    "Usage: quorvel interface -<option> <param1> <param2>\n"
    "-I - Interface Type\n"
    "-S - Interface State\n"
    "Interface Type : BOOTING = 0, LAN = 1, ETHWAN = 2, DSLWAN = 3, GPONWAN = 4, WIFI2 = 5, "
    "WIFI5 = 6, WIFI5G2 = 7, FXS1 = 8, FXS2 = 9, SFP = 10, LTE = 11, VDSL1 = 12,VDSL2 = "
    "13,POWER = 14,INITDONE = 15,INTERNET = 16,DECT = 17,VOIP0 = 18,VOIP1 = 19,WPS = 20\n"
    "Interface State : DOWN = 0, UP = 1, READY = 2, TRAINING = 3, ERROR = 4\n"
    "To test WIFI2 interface with state UP : ./quorvel interface -I 5 -S 1\n"
    "To test LAN interface with state UP : ./quorvel interface -I 1 -S 1\n";

// Closes a run with a non-zero status, from a range error or from the platform. The small c sets
// it apart from the line that the eth cases expect.
const std::string kFail = "Invalid command \n";
// Joined from the two strings above, so it must stay below them: constants of one file are
// initialised from top to bottom.
const std::string kBadType = "Invalid Interface specified\n" + kHelp + kFail;
// Same layout as the type error, so the first line alone tells which value was refused.
const std::string kBadState = "Invalid State specified\n" + kHelp + kFail;

}  // namespace

// Options are checked as they are parsed, so the first bad one decides the message: -S 9 -I 30
// complains about the state, and the reverse order about the type. The platform call comes after
// the whole line has been parsed, so a late -Q prevents it even after good values. Values not
// given stay 0. The number 4294967296 has zero low 32 bits and would pass as type 0 if cut;
// saturating keeps it out of range. A platform result of -3 ends as status 253.
GOLDEN_CASES(
    Interface, {.name = "word_alone", .args = {"interface"}, .out = "Incomplete Command\n" + kHelp},
    {.name = "type_and_state",
     .args = {"interface", "-I", "5", "-S", "1"},
     .calls = {"FAPI_InterfaceSetState type=5 state=1 arg=0 -> 0"}},
    {.name = "state_alone",
     .args = {"interface", "-S", "1"},
     .calls = {"FAPI_InterfaceSetState type=0 state=1 arg=0 -> 0"}},
    {.name = "type_alone",
     .args = {"interface", "-I", "1"},
     .calls = {"FAPI_InterfaceSetState type=1 state=0 arg=0 -> 0"}},
    {.name = "word_without_option",
     .args = {"interface", "foo"},
     .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}},
    {.name = "highest_values_pass_unnamed",
     .args = {"interface", "-I", "21", "-S", "5"},
     .calls = {"FAPI_InterfaceSetState type=21 state=5 arg=0 -> 0"}},
    {.name = "joined_values_among_words",
     .args = {"interface", "x", "-S4", "y", "-I20"},
     .calls = {"FAPI_InterfaceSetState type=20 state=4 arg=0 -> 0"}},
    {.name = "text_without_digits_reads_0",
     .args = {"interface", "-I", "abc", "-S", "2"},
     .calls = {"FAPI_InterfaceSetState type=0 state=2 arg=0 -> 0"}},
    {.name = "repeated_option_replaces",
     .args = {"interface", "-I", "1", "-I", "2", "-S", "1"},
     .calls = {"FAPI_InterfaceSetState type=2 state=1 arg=0 -> 0"}},
    // Ranges are checked as unsigned: negative numbers are out of range.
    {.name = "type_22", .args = {"interface", "-I", "22"}, .out = kBadType, .status = 255},
    {.name = "type_minus_1", .args = {"interface", "-I", "-1"}, .out = kBadType, .status = 255},
    {.name = "type_saturates_out_of_range",
     .args = {"interface", "-I", "4294967296"},
     .out = kBadType,
     .status = 255},
    {.name = "state_6", .args = {"interface", "-S", "6"}, .out = kBadState, .status = 255},
    {.name = "state_minus_1",
     .args = {"interface", "-I", "3", "-S", "-1"},
     .out = kBadState,
     .status = 255},
    {.name = "state_before_type",
     .args = {"interface", "-S", "9", "-I", "30"},
     .out = kBadState,
     .status = 255},
    {.name = "type_before_state",
     .args = {"interface", "-I", "30", "-S", "9"},
     .out = kBadType,
     .status = 255},
    {.name = "unknown_option", .args = {"interface", "-X"}, .out = kHelp},
    {.name = "last_option_without_value", .args = {"interface", "-S", "1", "-I"}, .out = kHelp},
    {.name = "unknown_option_after_good_ones_stops",
     .args = {"interface", "-I", "3", "-S", "1", "-Q"},
     .out = kHelp},
    {.name = "platform_status_passed_on",
     .args = {"interface", "-I", "3", "-S", "2"},
     .out = kFail,
     .status = 253,
     .calls = {"FAPI_InterfaceSetState type=3 state=2 arg=0 -> -3"},
     .env = {{"QUORVEL_SIM_RESULT", "FAPI_InterfaceSetState=-3"}}});

// -I and -S also take the names the help screen lists, in any case and only
// whole; every other word is read as a number as before.
GOLDEN_CASES(InterfaceNames,
             {.name = "type_and_state_by_name",
              .args = {"interface", "-I", "DSLWAN", "-S", "TRAINING"},
              .calls = {"FAPI_InterfaceSetState type=3 state=3 arg=0 -> 0"}},
             {.name = "names_in_any_case_joined_or_not",
              .args = {"interface", "-Iwifi5g2", "-S", "Error"},
              .calls = {"FAPI_InterfaceSetState type=7 state=4 arg=0 -> 0"}},
             // VDSL2 and POWER follow a comma without a blank.
             {.name = "name_after_a_comma",
              .args = {"interface", "-I", "VDSL2", "-S", "down"},
              .calls = {"FAPI_InterfaceSetState type=13 state=0 arg=0 -> 0"}},
             {.name = "name_beside_a_number",
              .args = {"interface", "-I", "power", "-S", "5"},
              .calls = {"FAPI_InterfaceSetState type=14 state=5 arg=0 -> 0"}},
             {.name = "last_names_of_each_list",
              .args = {"interface", "-I", "WPS", "-S", "up"},
              .calls = {"FAPI_InterfaceSetState type=20 state=1 arg=0 -> 0"}},
             {.name = "name_that_begins_another",
              .args = {"interface", "-I", "WIFI5", "-S", "READY"},
              .calls = {"FAPI_InterfaceSetState type=6 state=2 arg=0 -> 0"}},
             // Words that are not a name of the option read as numbers: a state's
             // name for the type and a type's for the state, a word of the screen
             // that is no name, a name with more.
             {.name = "name_of_the_other_option",
              .args = {"interface", "-I", "UP", "-S", "LAN"},
              .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}},
             {.name = "end_of_a_name",
              .args = {"interface", "-I", "WAN", "-S", "rror"},
              .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}},
             {.name = "no_name_or_a_name_with_more",
              .args = {"interface", "-I", "Type", "-S", "UP1"},
              .calls = {"FAPI_InterfaceSetState type=0 state=0 arg=0 -> 0"}},
             {.name = "numbers_unchanged_beside_names",
              .args = {"interface", "-I", "2x", "-S", " +4"},
              .calls = {"FAPI_InterfaceSetState type=2 state=4 arg=0 -> 0"}});
