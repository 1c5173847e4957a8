# Writes a manual page as it is installed: the page from doc/ with the
# project's version in its footer, after the name in the title line's
# fourth field (".TH QUORVEL 8 <date> quorvel ..." gives "quorvel 0.2.0").
#   cmake -DSOURCE=<page> -DOUTPUT=<file> -DVERSION=<version> -P manual-page.cmake
file(READ ${SOURCE} page)
string(REGEX MATCH "\n\\.TH [^ \n]+ [0-9]+ [^ \n]+ quorvel " title "\n${page}")
if(NOT title)
  message(FATAL_ERROR "${SOURCE}: no title line of the form .TH <name> <section> <date> quorvel ...")
endif()
string(REGEX REPLACE "(^|\n)(\\.TH [^ \n]+ [0-9]+ [^ \n]+) quorvel " "\\1\\2 \"quorvel ${VERSION}\" "
       page "${page}")
file(WRITE ${OUTPUT}.new "${page}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
