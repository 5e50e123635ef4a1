" velto scripts
autocmd BufNewFile,BufRead *.vlq setfiletype velto
