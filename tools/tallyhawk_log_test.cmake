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
foreach(command info export convert-xdl extract-cal cal cal-diff)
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

# cal and cal-diff: wrong usage and bad input.
run(2 cal)
run(2 cal ${DATA}/cal_base.bin ${DATA}/cal_changed.bin)
run(2 cal-diff ${DATA}/cal_base.bin)
run(2 cal ${DATA}/settings_full_write.ini)
expect_contains("${ERR}" "neither a calibration file (.bin) nor a log (.dat)")
run(1 cal ${WORK}/missing.bin)
expect_contains("${ERR}" "Could not open missing.bin")
file(WRITE ${WORK}/short.bin "far fewer than 8192 bytes")
run(1 cal ${WORK}/short.bin)
expect_contains("${ERR}" "short.bin holds 25 bytes: a calibration file holds 8192")
run(1 cal ${WORK}/xdlfile.dat)
expect_contains("${ERR}" "xdlfile.dat holds no calibration block")
run(1 cal-diff ${DATA}/cal_base.bin ${WORK}/short.dat)
run(1 cal-diff ${WORK}/short.bin ${DATA}/cal_base.bin)

# cal shows the maps with their axes (first row-axis entry at the bottom), tables, parameters.
run(0 cal ${DATA}/cal_base.bin)
expect_contains("${OUT}" "VE (byte 0; rows: row axis / 100, columns: column axis)\n            0    400")
expect_contains("${OUT}" "\n   100   70.0   71.5")
expect_contains("${OUT}" "\n    20   30.0   31.5")
expect_contains("${OUT}" "Boost DC vs RPM (byte 1666)\nBST_R           0    400")
expect_contains("${OUT}" "\n 6 Fan Temp (Degrees F)     200\n")
file(COPY_FILE ${DATA}/cal_base.bin ${WORK}/BASE.BIN)
run(0 cal ${WORK}/BASE.BIN)
run(0 cal ${DATA}/logfile_cal3.dat)
expect_contains("${OUT}" "\nParameters\n")

# cal-diff names exactly the changed cell and parameter; a log and its extracted block agree.
run(0 cal-diff ${DATA}/cal_base.bin ${DATA}/cal_changed.bin)
set(expected "VE at row 40, column 2400 (entry 4, 6; byte 74): 49.0 -> 52.0
parameter 6 Fan Temp (Degrees F): 200 -> 210
")
if(NOT OUT STREQUAL expected)
  message(FATAL_ERROR "cal-diff printed:\n${OUT}\nexpected:\n${expected}")
endif()
run(0 cal-diff ${DATA}/logfile_cal3.dat ${WORK}/cal.bin)
if(NOT OUT STREQUAL "No differences\n")
  message(FATAL_ERROR "a log and its extracted calibration differ:\n${OUT}")
endif()
run(0 cal-diff ${DATA}/logfile_cal3.dat ${DATA}/cal_base.bin)
expect_contains("${OUT}" "uninterpreted bytes differ, the first at block byte 867")

# logs and download: wrong usage, and a device that is not there (the pseudo-terminal runs are
# in the GUI tests, beside the console's own download).
run(2 logs)
expect_contains("${ERR}" "--port DEVICE is needed")
run(2 download --port)
run(2 download --port /dev/null --bogus)
run(1 logs --port ${WORK}/no-such-device)
expect_contains("${ERR}" "Could not open")
run(1 download --port ${WORK}/no-such-device --out ${WORK})
run(1 download --port /dev/null --out ${WORK}/no-such-folder)
expect_contains("${ERR}" "no folder")
