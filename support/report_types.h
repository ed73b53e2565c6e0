// The one list of report types: the word printed after " Type: ", and what the explain block says
// about every report of the type, in plain words, after the report itself. It is included by
// support/report.h (to make the ReportType enumeration and its lookups) and by nothing else; a new
// report type is one row here. The plain words are a note for a newcomer: what went wrong and what
// to do about it, never a repeat of the report's own message; empty where the report says enough.
//
// VORN_REPORT_TYPE(word, plain words)

VORN_REPORT_TYPE(Empty, "")
VORN_REPORT_TYPE(Usage, "vorn takes its options first, then the program file, then the program's arguments.")
VORN_REPORT_TYPE(Start, "vorn could not open the program file, so nothing of it was read.")
VORN_REPORT_TYPE(Match,
                 "Every ( [ and { must be closed by the matching ) ] or }, the innermost first; a text "
                 "literal [...] is a bracket too.")
VORN_REPORT_TYPE(Comma,
                 "Inside parentheses a comma only separates the arguments of a call list such as "
                 "f(a,b); a comma between definitions stands outside every bracket.")
VORN_REPORT_TYPE(Lower,
                 "A single lowercase letter is always a parameter or a local name: give the "
                 "definition a name of two letters or more.")
VORN_REPORT_TYPE(Built, "This name belongs to a builtin, which cannot be defined again: pick another name.")
VORN_REPORT_TYPE(Funky,
                 "Only a name can stand before a backslash (a parameter) or before { (a local "
                 "binding).")
VORN_REPORT_TYPE(Alive, "A name is used that no definition defines, nor the Prelude or a builtin.")
VORN_REPORT_TYPE(Place, "A definition may use at most 26 different local names (a to z).")
VORN_REPORT_TYPE(Arity, "A definition takes at most ten parameters: pass a pair or a list for the rest.")
VORN_REPORT_TYPE(Local,
                 "A single lowercase letter is a parameter or a local name, and this one is bound by "
                 "no backslash or { around its use.")
VORN_REPORT_TYPE(Cycle,
                 "A definition without parameters needed its own value while it was being worked "
                 "out: it is computed once, so it cannot refer to itself.")
VORN_REPORT_TYPE(Twice, "A name may be defined once: rename one of the two definitions.")
VORN_REPORT_TYPE(Range,
                 "The program's result is its exit status, so it must be an integer; this value is "
                 "something else.")
VORN_REPORT_TYPE(Fault,
                 "A builtin was given an address it could not read or write, or a handle that was "
                 "already closed.")
VORN_REPORT_TYPE(Memory, "The system gave no more memory for this line; the session goes on.")
VORN_REPORT_TYPE(Size, "")
