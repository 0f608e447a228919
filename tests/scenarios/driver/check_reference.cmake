# A document's list of commands (the README's, docs/DESIGN.md's) must be what
# `tockwise-sim --commands` prints: the block between the two markers, inside
# its code fence. -DDOC=<file>.
execute_process(COMMAND ${SIM} --commands OUTPUT_VARIABLE printed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tockwise-sim --commands exited ${status}")
endif()
file(READ ${DOC} readme)
set(begin "<!-- tockwise-sim --commands -->\n```\n")
set(end "```\n<!-- end tockwise-sim --commands -->")
string(FIND "${readme}" "${begin}" from)
string(FIND "${readme}" "${end}" to)
if(from EQUAL -1 OR to EQUAL -1 OR to LESS from)
  message(FATAL_ERROR "${DOC} has no block between \"<!-- tockwise-sim --commands -->\" and \"<!-- end tockwise-sim --commands -->\"")
endif()
string(LENGTH "${begin}" skip)
math(EXPR from "${from} + ${skip}")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${readme}" ${from} ${length} listed)
if(NOT listed STREQUAL printed)
  message(FATAL_ERROR "the commands in ${DOC} differ from `tockwise-sim --commands`; "
                      "paste its output into the block.\n--- ${DOC}:\n${listed}--- printed:\n${printed}")
endif()
