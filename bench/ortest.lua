-- The numbers 1 .. 3,000,000 that are divisible by 7 or by 11, counted by a loop whose step
-- tests the two with or. Exits with the count mod 256.
local acc = 0
for i = 1, 3000000 do
  if i % 7 == 0 or i % 11 == 0 then acc = acc + 1 end
end
os.exit(acc % 256)
