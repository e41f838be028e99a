# Runs tallyhawk-log on the checked-in fixtures: usage errors, bad input, and a round trip.
# Arguments: TOOL (the executable), WORK (a scratch folder).
get_filename_component(DATA ${CMAKE_CURRENT_LIST_DIR}/../tests/data ABSOLUTE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expected_code)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "tallyhawk-log ${ARGN}: exit ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
  set(ERR "${err}" PARENT_SCOPE)
endfunction()

function(expect_contains text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${part}\" in:\n${text}")
  endif()
endfunction()

function(expect_missing path)
  if(EXISTS ${path})
    message(FATAL_ERROR "${path} must not exist")
  endif()
endfunction()

# Wrong usage: exit 2, message on stderr.
run(2)
expect_contains("${ERR}" "no command")
run(2 frobnicate)
run(2 info)
run(2 export ${DATA}/logfile_cal3.dat)
run(2 export ${DATA}/logfile_cal3.dat ${WORK}/a.csv --from)
run(2 export ${DATA}/logfile_cal3.dat ${WORK}/a.csv --from x1)
run(2 export ${DATA}/logfile_cal3.dat ${WORK}/a.csv --bogus 3)
run(2 export ${DATA}/logfile_cal3.dat ${WORK}/a.csv --from 2 --to 1)
expect_missing(${WORK}/a.csv)

# Help, overall and per command.
run(0 --help)
expect_contains("${OUT}" "convert-xdl")
foreach(command info export convert-xdl extract-cal)
  run(0 ${command} --help)
  expect_contains("${OUT}" "Usage: tallyhawk-log ${command}")
endforeach()

# Bad input: exit 1 and no output file.
run(1 info ${WORK}/missing.dat)
run(1 export ${WORK}/missing.dat ${WORK}/b.csv)
expect_missing(${WORK}/b.csv)
run(1 export ${DATA}/logfile_cal3.dat ${WORK}/b.csv --settings ${WORK}/missing.ini)
expect_missing(${WORK}/b.csv)
run(1 export ${DATA}/logfile_cal3.dat ${WORK}/no/such/folder/b.csv)
file(WRITE ${WORK}/short.dat "not a log")
run(1 info ${WORK}/short.dat)
run(1 extract-cal ${WORK}/short.dat ${WORK}/c.bin)
expect_missing(${WORK}/c.bin)

# info reports the header.
run(0 info ${DATA}/logfile_cal3.dat)
expect_contains("${OUT}" "Comment: \"Tool fixture: three frames")
expect_contains("${OUT}" "Serial number: 40000")
expect_contains("${OUT}" "sensor types 1 2 0 0 0, MAF range 1, WOT spark off")
expect_contains("${OUT}" "Records: 3")
expect_contains("${OUT}" "Duration: 0.110 s")

# extract-cal gives the block exactly as stored.
run(0 extract-cal ${DATA}/logfile_cal3.dat ${WORK}/cal.bin)
file(READ ${DATA}/logfile_cal3.dat stored OFFSET 1024 LIMIT 8192 HEX)
file(READ ${WORK}/cal.bin extracted HEX)
if(NOT stored STREQUAL extracted)
  message(FATAL_ERROR "extracted calibration differs from the stored block")
endif()

# export: header line and one line per frame; --from/--to choose frames.
run(0 export ${DATA}/logfile_cal3.dat ${WORK}/all.csv --settings ${DATA}/settings_full_write.ini)
file(STRINGS ${WORK}/all.csv lines)
list(LENGTH lines count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "export wrote ${count} lines, expected 4")
endif()
list(GET lines 0 header)
expect_contains("${header}" "Time , RPM , TPS , MAP , MAF , IAT , AFR , MPH  , SparkAdvance")
list(GET lines 1 first)
# Times count from the first frame, as after Load in the console.
if(NOT first MATCHES "^0.00 , 1000.00 , ")
  message(FATAL_ERROR "first exported line: ${first}")
endif()
run(0 export ${DATA}/logfile_cal3.dat ${WORK}/one.csv --from 1 --to 2)
file(STRINGS ${WORK}/one.csv lines)
list(LENGTH lines count)
list(GET lines 1 only)
if(NOT count EQUAL 2 OR NOT only MATCHES "^0.05 , 1025.00 , ")
  message(FATAL_ERROR "range export wrong: ${lines}")
endif()

# convert-xdl, then the converted log reads back: 2 whole records and the cut one.
run(0 convert-xdl ${DATA}/logfile_cut.xdl ${WORK}/xdlfile.dat)
file(SIZE ${WORK}/xdlfile.dat size)
if(NOT size EQUAL 1408)
  message(FATAL_ERROR "converted size ${size}, expected 1024 + 3 x 128")
endif()
run(0 info ${WORK}/xdlfile.dat)
expect_contains("${OUT}" "Records: 3")
expect_contains("${OUT}" "Comment: \" --==LogComment==--")
