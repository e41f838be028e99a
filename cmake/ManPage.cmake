# Writes a gzipped manual page from a program's --help.
# Arguments: PROGRAM (the executable), NAME, SUMMARY (one line), VERSION, OUT (the .1.gz file),
# optionally FILES (text of a FILES section) and EMULATOR (what runs a cross-built PROGRAM). Help
# text from a line starting "Settings:" on names this build's folders, so it is left out and FILES
# says the rule instead.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${code})")
endif()
string(FIND "${help}" "\nSettings:" cut)
if(NOT cut EQUAL -1)
  string(SUBSTRING "${help}" 0 ${cut} help)
endif()

# roff: backslashes escaped, minus signs kept as such, no line read as a request.
function(to_roff text out_var)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${NAME}" title)
to_roff("${help}" body)
to_roff("${SUMMARY}" summary)
set(page ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${summary}
.SH DESCRIPTION
.nf
${body}
.fi
")
if(FILES)
  to_roff("${FILES}" files)
  string(APPEND page ".SH FILES\n${files}\n")
endif()

get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(plain ${OUT} NAME_WLE)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${dir}/${plain} "${page}")
file(ARCHIVE_CREATE OUTPUT ${OUT} PATHS ${dir}/${plain} FORMAT raw COMPRESSION GZip)
