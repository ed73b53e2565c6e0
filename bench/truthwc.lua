-- Counts the lines, words and bytes of the file named by the first argument, as wc does, looking
-- at one byte at a time, with the word test written on booleans: a word starts at a byte that is
-- not a space when the byte before was not in a word. Exits with the sum of the three counts mod 256.
local lines, words, total = 0, 0, 0
local inWord = false
local stream = assert(io.open(arg[1], "rb"))
while true do
  local chunk = stream:read(65536)
  if not chunk then break end
  total = total + #chunk
  for i = 1, #chunk do
    local byte = chunk:byte(i)
    local space = byte == 32 or (byte >= 9 and byte <= 13) -- isspace in the C locale
    if byte == 10 then lines = lines + 1 end
    if not space and not inWord then words = words + 1 end
    inWord = not space
  end
end
stream:close()
os.exit((lines + words + total) % 256)
