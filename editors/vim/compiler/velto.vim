" Vim compiler file: velto-check, which reports every faulty line of a velto
" script as PATH:LINE:COLUMN: MESSAGE (COLUMN counts bytes, as Vim's %c does).

if exists("current_compiler")
  finish
endif
let current_compiler = "velto"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" %:S quotes the file name for the shell, so names with spaces or quotes
" reach velto-check as one argument; after "--" a name that begins with "-"
" is a file too, not an option. What :make is given goes before the "--"
" ($*), so that ":make --utf16-columns" passes an option.
CompilerSet makeprg=velto-check\ $*\ --\ %:S
" A plain %f before ":" matches as little as it can and still leaves
" ":LINE:COLUMN: " after it, so a drive letter (C:\...), spaces and colons in
" the path stay part of the file name. Other lines (velto-check's own
" messages on standard error) are kept as text entries.
CompilerSet errorformat=%f:%l:%c:\ %m

let &cpo = s:cpo_save
unlet s:cpo_save
