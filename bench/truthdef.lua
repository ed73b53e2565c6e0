-- For every i from 1 to 3,000,000: i added to a running total when wanted(i divisible by 3, i
-- divisible by 5, i divisible by 7) holds, wanted being (a or b) and not c, a function whose
-- truth value decides which of the two new totals to keep. Exits with the total mod 256.
local function wanted(a, b, c)
  return (a or b) and not c
end

local acc = 0
for i = 1, 3000000 do
  if wanted(i % 3 == 0, i % 5 == 0, i % 7 == 0) then acc = acc + i end
end
os.exit(acc % 256)
