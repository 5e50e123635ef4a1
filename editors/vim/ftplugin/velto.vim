" Vim filetype plugin for velto scripts (.vlq)

if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

" Only a line that begins with "#" is a comment: a "#" after a statement is
" part of the statement, so comments never continue onto a statement line.
setlocal comments=:# commentstring=#\ %s
setlocal formatoptions-=t formatoptions+=croql

let b:undo_ftplugin = "setlocal comments< commentstring< formatoptions<"
